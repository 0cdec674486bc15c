// Grouped lists: one collapsible section per group, each counting and paging its own rows.
import { computed, onMounted, ref, watch, type Ref } from 'vue';
import { resolveErrorMessage } from '../api/errorMessage';
import type { FerrovexError } from '../api/FerrovexError';
import type { FilterCondition, PagedList } from '../api/listQuery';
import type { FilterStore } from './filterStore';
import { PAGE_SIZE, type FetchPage, type ListGroup, type SortConfig } from './listTypes';

export interface GroupedSectionOptions<T> {
  collapsed: () => boolean;
  filterStore: FilterStore;
  groupFilter: () => FilterCondition;
  sortConfig: () => SortConfig | null;
  fetchFn: FetchPage<T>;
}

export function useGroupedList<T = unknown>(options: GroupedSectionOptions<T>) {
  const count = ref<number | null>(null);
  const counting = ref(false);
  const items = ref([]) as Ref<T[]>;
  const total = ref(0);
  const page = ref(1);
  const limit = ref(PAGE_SIZE);
  const totalPages = ref(0);
  const loaded = ref(false);
  const loading = ref(false);
  /** Why the last load failed; the section then shows it with a retry, never an empty list. */
  const error = ref<string | null>(null);
  /** The page to load once the running load ends (loads never overlap). */
  let queued: number | null = null;
  let countRequest = 0;

  /** The list's filters, with this section's group in place of any condition on the grouping field. */
  const filters = (): FilterCondition[] => {
    const group = options.groupFilter();
    return [...options.filterStore.filters.filter((c) => c.field !== group.field), group];
  };

  const query = (p: number, l: number) => {
    const sort = options.sortConfig();
    return { filters: filters(), page: p, limit: l, ...(sort ? { sort: sort.field, order: sort.order } : {}) };
  };

  async function askCount(): Promise<void> {
    const request = ++countRequest;
    counting.value = true;
    try {
      const answer = await options.fetchFn(query(1, 1));
      if (request === countRequest) count.value = answer.total;
    } catch {
      /* the count stays as last known */
    } finally {
      if (request === countRequest) counting.value = false;
    }
  }

  function keep(answer: PagedList<T>): void {
    items.value = answer.items ?? [];
    total.value = answer.total;
    page.value = answer.page;
    limit.value = answer.limit ?? PAGE_SIZE;
    totalPages.value = answer.totalPages;
    count.value = answer.total;
  }

  async function loadPage(p: number): Promise<void> {
    if (loading.value) {
      queued = p;
      return;
    }
    loading.value = true;
    countRequest++; // a count asked earlier is older than this answer
    counting.value = false;
    try {
      keep(await options.fetchFn(query(p, PAGE_SIZE)));
      error.value = null;
    } catch (e) {
      error.value = resolveErrorMessage(e as FerrovexError);
    } finally {
      loading.value = false;
      loaded.value = true;
    }
    if (queued !== null) {
      const next = queued;
      queued = null;
      await loadPage(next);
    }
  }

  /** Reloads the current page of an open section. */
  const refresh = (): Promise<void> => (options.collapsed() ? Promise.resolve() : loadPage(page.value));

  onMounted(() => {
    void askCount();
    if (!options.collapsed()) void loadPage(1);
  });

  watch(options.collapsed, (collapsed) => {
    if (!collapsed && !loaded.value) void loadPage(1);
  });

  watch(
    () => JSON.stringify(filters()),
    () => {
      if (!options.collapsed()) {
        if (loaded.value || loading.value) void loadPage(1);
        return;
      }
      items.value = [];
      loaded.value = false;
      void askCount();
    },
  );

  watch(
    () => JSON.stringify(options.sortConfig()),
    () => {
      if (!options.collapsed() && loaded.value) void loadPage(page.value);
    },
  );

  return {
    count,
    counting,
    items,
    total,
    page,
    limit,
    totalPages,
    loaded,
    loading,
    error,
    /** The first load of the section is running. */
    firstLoading: computed(() => loading.value && !loaded.value),
    loadPage,
    refresh,
  };
}

/**
 * The groups to show: with a condition on the grouping field holding a non-empty list, only the groups
 * whose key (or own filter value) is in that list; otherwise all of them.
 */
export function filterGroups(groups: ListGroup[], filters: FilterCondition[], groupBy: string, fieldOf: Record<string, string> = {}): ListGroup[] {
  const field = fieldOf[groupBy] ?? groupBy;
  const condition = filters.find((c) => c.field === field);
  if (!condition || !Array.isArray(condition.value) || condition.value.length === 0) return groups;
  const wanted = condition.value.map(String);
  return groups.filter((g) => wanted.includes(g.key) || [g.filter.value].flat().some((v) => wanted.includes(String(v))));
}
