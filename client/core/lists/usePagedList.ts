// A list page over a paged list from the server: useListPage's sort, columns and filters, plus the
// rows, the loading, the paging and the error toast. A page declares its columns, filters and fetch.
import { onBeforeUnmount, onMounted, ref, watch } from 'vue';
import { t } from '../i18n/i18n';
import { toast } from '../notifications/toast';
import { resolveErrorMessage } from '../api/errorMessage';
import type { FerrovexError } from '../api/FerrovexError';
import type { ListQuery, PagedList } from '../api/listQuery';
import { useListPage, type ListPageOptions } from './useListPage';
import { sortRows } from './sortRows';
import { PAGE_SIZE, hasValue, type FetchPage, type SortConfig } from './listTypes';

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

export function usePagedList<T>(options: PagedListOptions<T>) {
  const page = useListPage(options);
  const store = options.filterStore;
  const rows = ref<T[]>([]);
  const paging = ref<Paging>({ total: 0, page: 1, limit: PAGE_SIZE, totalPages: 0 });
  /** A request is under way. */
  const loading = ref(false);
  /** The first answer (or failure) came. */
  const loaded = ref(false);

  const shownFilters = () => store.filters.filter(hasValue);
  /** The filters of the last request, as text. */
  let sentFilters = '';
  const query = (pageNumber: number): ListQuery => {
    const sort = page.sortConfig.value;
    const filters = shownFilters();
    sentFilters = JSON.stringify(filters);
    return { page: pageNumber, limit: PAGE_SIZE, sort: sort?.field, order: sort?.order, filters };
  };

  let latest = 0;
  /** Loads a page (the current one by default); an answer overtaken by a later request is dropped. */
  async function load(pageNumber = paging.value.page): Promise<void> {
    const ticket = ++latest;
    loading.value = true;
    try {
      const answer = await options.fetch(query(pageNumber));
      if (ticket !== latest) return;
      rows.value = answer.items ?? [];
      paging.value = { total: answer.total, page: answer.page, limit: answer.limit ?? PAGE_SIZE, totalPages: answer.totalPages };
    } catch (e) {
      if (ticket !== latest) return;
      toast({ type: 'error', title: t('error.title'), message: resolveErrorMessage(e as FerrovexError) });
    } finally {
      if (ticket === latest) {
        loading.value = false;
        loaded.value = true;
      }
    }
  }

  let stop: (() => void) | undefined;
  onMounted(() => {
    stop = page.initialize();
    void load(1);
  });
  onBeforeUnmount(() => stop?.());
  watch(page.sortConfig, () => void load(), { deep: true });
  // Other filters give other pages: back to the first.
  watch(
    () => JSON.stringify(shownFilters()),
    (filters) => filters !== sentFilters && void load(1),
  );

  return { page, rows, paging, loading, loaded, load };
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
