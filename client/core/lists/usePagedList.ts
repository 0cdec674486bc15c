// A list page over a paged list from the server: useListPage's sort, columns and filters, plus the
// rows, the loading, the paging (kept in the URL) and the failure shown in place. A page declares its columns, filters and fetch.
import { onBeforeUnmount, onMounted, ref, watch } from 'vue';
import { useRouter, type LocationQuery } from 'vue-router';
import { resolveErrorMessage } from '../api/errorMessage';
import type { FerrovexError } from '../api/FerrovexError';
import type { ListQuery, PagedList } from '../api/listQuery';
import { useListPage, type ListPageOptions } from './useListPage';
import { sortRows } from './sortRows';
import { queryKey, queryParams } from './listUrl';
import { PAGE_SIZE, PAGE_SIZES, hasValue, type FetchPage, type SortConfig } from './listTypes';

export interface PagedListOptions<T> extends ListPageOptions {
  /** One page of the list, for the query (page, size, sort and the filters shown). */
  fetch: FetchPage<T>;
}

export interface Paging {
  total: number;
  page: number;
  limit: number;
  totalPages: number;
}

/** The page and the page size a list's URL carries (`page`, `limit`), within the sizes a list offers. */
export function pagingFromUrl(query: LocationQuery): { page: number; limit: number } {
  const params = queryParams(query);
  const page = Number(params.page);
  const limit = Number(params.limit);
  return { page: Number.isInteger(page) && page > 0 ? page : 1, limit: PAGE_SIZES.includes(limit) ? limit : PAGE_SIZE };
}

export function usePagedList<T>(options: PagedListOptions<T>) {
  const page = useListPage(options);
  const router = useRouter();
  const store = options.filterStore;
  const rows = ref<T[]>([]);
  const paging = ref<Paging>({ total: 0, page: 1, limit: PAGE_SIZE, totalPages: 0 });
  /** A request is under way. */
  const loading = ref(false);
  /** The first answer (or failure) came. */
  const loaded = ref(false);
  /** Why the last request failed (shown in place of the rows, with a retry), or null. */
  const error = ref<string | null>(null);

  const shownFilters = () => store.filters.filter(hasValue);
  const query = (pageNumber: number, limit: number): ListQuery => {
    const sort = page.sortConfig.value;
    return { page: pageNumber, limit, sort: sort?.field, order: sort?.order, filters: shownFilters() };
  };
  /** The query of the last request, as text: a change that leaves it as it was sends nothing. */
  let sent = '';

  /** The page and its size go into the address, so that Back comes back to them. */
  function keepInUrl(pageNumber: number, limit: number): void {
    const route = router.currentRoute.value;
    const next: LocationQuery = { ...route.query, page: String(pageNumber), limit: String(limit) };
    if (pageNumber === 1) delete next.page;
    if (limit === PAGE_SIZE) delete next.limit;
    if (queryKey(next) !== queryKey(route.query)) void router.replace({ path: route.path, query: next, hash: route.hash });
  }

  let latest = 0;
  /** Loads a page (the current one by default); an answer overtaken by a later request is dropped. */
  async function load(pageNumber = paging.value.page, limit = paging.value.limit): Promise<void> {
    const ticket = ++latest;
    const q = query(pageNumber, limit);
    sent = JSON.stringify(q);
    loading.value = true;
    try {
      const answer = await options.fetch(q);
      if (ticket !== latest) return;
      rows.value = answer.items ?? [];
      paging.value = { total: answer.total, page: answer.page, limit, totalPages: answer.totalPages };
      error.value = null;
      keepInUrl(answer.page, limit);
    } catch (e) {
      if (ticket !== latest) return;
      error.value = resolveErrorMessage(e as FerrovexError);
    } finally {
      if (ticket === latest) {
        loading.value = false;
        loaded.value = true;
      }
    }
  }

  /** Another page size: from the first page. */
  const setSize = (limit: number) => load(1, limit);

  /** Loads again only when what the list shows asks for another answer. */
  const loadIfChanged = (pageNumber: number) => JSON.stringify(query(pageNumber, paging.value.limit)) !== sent && void load(pageNumber);

  let stop: (() => void) | undefined;
  onMounted(() => {
    stop = page.initialize();
    const { page: first, limit } = pagingFromUrl(router.currentRoute.value.query);
    paging.value = { ...paging.value, page: first, limit };
    // The watchers below see the state the URL just set after this first request: they send nothing more.
    void load(first, limit);
  });
  onBeforeUnmount(() => stop?.());
  watch(page.sortConfig, () => loadIfChanged(paging.value.page), { deep: true });
  // Other filters give other pages: back to the first.
  watch(
    () => JSON.stringify(shownFilters()),
    () => loadIfChanged(1),
  );

  return { page, rows, paging, loading, loaded, error, load, setSize };
}

export type PagedListPage<T> = ReturnType<typeof usePagedList<T>>;

/** A fetch for a list the server answers whole: every row on one page, in the list's sort. */
export function wholeList<T extends Record<string, unknown>>(fetchAll: () => Promise<T[]>): FetchPage<T> {
  return async (query): Promise<PagedList<T>> => {
    const sort: SortConfig | null = query.sort ? { field: query.sort, order: query.order ?? 'asc' } : null;
    const items = sortRows(await fetchAll(), sort);
    return { items, total: items.length, page: 1, limit: items.length, totalPages: 1 };
  };
}
