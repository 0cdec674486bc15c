// The controller of a list page: sort, columns, grouping, the archived toggle and the filters, kept in
// step with the page's URL, the filters stored on this device and the saved display preferences.
import { computed, onScopeDispose, ref, watch } from 'vue';
import { useRouter, type LocationQuery } from 'vue-router';
import { z } from 'zod';
import { t } from '../i18n/i18n';
import { toast } from '../notifications/toast';
import { FilterOperator, SortOrder, isOneOf } from '../domain/enums';
import type { FilterCondition } from '../api/listQuery';
import type { FilterStore } from './filterStore';
import { useDisplayPreferences, type DisplayMode, type DisplayState } from './displayPreferences';
import { ARCHIVED_FIELD, NO_GROUPING, type ColumnDef, type SortConfig, type UrlParamMapping } from './listTypes';
import { DISPLAY_PARAMS, conditionsFromFiltersParam, stateKey, filtersMap, isPlainObject, paramValue, parseJson, queryKey, queryParams } from './listUrl';

export interface ListPageOptions {
  pageKey: string;
  defaultColumns: ColumnDef[];
  supportArchived?: boolean;
  supportGrouping?: boolean;
  filterStore: FilterStore;
  /** The local-storage key of the list's filters. */
  filterStorageKey?: string;
  urlParamMappings?: UrlParamMapping[];
  mode?: DisplayMode;
}

const storedFiltersSchema = z.array(z.object({ field: z.string(), operator: z.enum(FilterOperator), value: z.any() }));

function readStoredFilters(key: string | undefined): FilterCondition[] {
  if (!key) return [];
  const parsed = storedFiltersSchema.safeParse(parseJson(localStorage.getItem(key) ?? undefined));
  return parsed.success ? (parsed.data as FilterCondition[]) : [];
}

/** A copy of the set with the key added, or removed when it was there. */
function flipped(set: Set<string>, key: string): Set<string> {
  const next = new Set(set);
  if (!next.delete(key)) next.add(key);
  return next;
}

const isArchivedOn = (c: FilterCondition): boolean => [c.value].flat().some((v) => v === true || v === 'true');

export function useListPage(options: ListPageOptions) {
  const { pageKey, defaultColumns, supportArchived = false, supportGrouping = false, filterStore: store, filterStorageKey } = options;
  const mappings = options.urlParamMappings ?? [];
  const router = useRouter();
  const prefs = useDisplayPreferences(pageKey, defaultColumns, supportArchived, supportGrouping, options.mode);

  const sortConfig = ref<SortConfig | null>(null);
  const availableColumns = ref<ColumnDef[]>([]);
  const visibleColumns = ref(new Set<string>());
  const showArchived = ref(false);
  const groupBy = ref(NO_GROUPING);
  const collapsedGroups = ref(new Set<string>());
  const initialOpenGroupKey = ref<string | null>(null);

  const sortableColumns = computed(() =>
    availableColumns.value.filter((c) => c.sortable).map((c) => ({ key: c.sortField ?? c.key, label: c.label, originalKey: c.key })),
  );
  /** The visible columns, in display order. */
  const shownColumns = computed(() => availableColumns.value.filter((c) => visibleColumns.value.has(c.key)));

  const displayState = (): DisplayState => ({
    sortConfig: sortConfig.value,
    visibleColumns: [...visibleColumns.value],
    columnOrder: availableColumns.value,
    showArchived: showArchived.value,
    groupBy: groupBy.value,
    collapsedGroups: [...collapsedGroups.value],
  });

  function applyDisplay(state: DisplayState): void {
    sortConfig.value = state.sortConfig;
    availableColumns.value = [...state.columnOrder];
    visibleColumns.value = new Set(state.visibleColumns);
    showArchived.value = state.showArchived;
    groupBy.value = state.groupBy;
    collapsedGroups.value = new Set(state.collapsedGroups);
  }

  /** The list with its archived condition matching the archived toggle. */
  function withArchived(list: FilterCondition[]): FilterCondition[] {
    if (!supportArchived) return list;
    const rest = list.filter((c) => c.field !== ARCHIVED_FIELD);
    return showArchived.value ? [...rest, { field: ARCHIVED_FIELD, operator: 'IS', value: true }] : rest;
  }

  // 1. Saved preferences, then the stored filters.
  applyDisplay(prefs.load());
  const stored = readStoredFilters(filterStorageKey);
  store.setFilters(withArchived(stored.length ? stored : store.filters));

  // 2. The current state, for saved views.
  let open = true;
  watch(
    [sortConfig, availableColumns, visibleColumns, showArchived, groupBy, collapsedGroups, () => store.filters],
    () => open && prefs.syncCurrent({ ...displayState(), filters: filtersMap(store.filters) }),
    { deep: true, immediate: true },
  );
  // Preferences saved by another controller of the same page.
  const stopPrefs = prefs.subscribe((state, source) => source !== prefs && applyDisplay(state));
  onScopeDispose(() => {
    stopPrefs();
    open = false;
    prefs.syncCurrent(undefined);
  });

  let pagePath: string | null = null;
  let lastQuery: string | null = null;
  /** The filters as they came from the URL (as text), until they are changed. */
  let urlFilters: string | null = null;

  function takeFromUrl(list: FilterCondition[]): void {
    if (supportArchived && list.some((c) => c.field === ARCHIVED_FIELD && isArchivedOn(c))) showArchived.value = true;
    const filters = withArchived(list);
    urlFilters = JSON.stringify(filters);
    store.setFilters(filters);
  }

  // 4. Reading the URL.
  function readUrl(query: LocationQuery): void {
    lastQuery = stateKey(query);
    const params = queryParams(query);
    if (DISPLAY_PARAMS.some((p) => p in params)) {
      if (params.sort && isOneOf(SortOrder, params.order)) sortConfig.value = { field: params.sort, order: params.order };
      if (params.groupBy && supportGrouping) handleGroupByChange(params.groupBy);
      const columns = parseJson(params.visibleColumns);
      if (Array.isArray(columns)) visibleColumns.value = new Set(columns.map(String));
      if (params.showArchived !== undefined && supportArchived) showArchived.value = params.showArchived === 'true';
    } else {
      applyDisplay(prefs.load());
    }

    const filters = parseJson(params.filters);
    if (isPlainObject(filters)) return takeFromUrl(conditionsFromFiltersParam(filters));

    const fromUrl: FilterCondition[] = [];
    for (const m of mappings) {
      const value = params[m.param];
      if (value === undefined) continue;
      fromUrl.push(m.parse(value, params));
      if (m.groupByField && groupBy.value === m.groupByField) initialOpenGroupKey.value = value;
    }
    if (fromUrl.length) return takeFromUrl(fromUrl);
    urlFilters = null;
    store.setFilters(withArchived(readStoredFilters(filterStorageKey)));
  }

  // 5. Writing the URL: the mapped parameters follow the filters, replacing the history entry.
  function writeUrl(filters: FilterCondition[]): void {
    const route = router.currentRoute.value;
    if (route.path !== pagePath) return;
    const next: LocationQuery = { ...route.query };
    for (const m of mappings) {
      const condition = filters.find((c) => c.field === m.field);
      const value = condition && paramValue(condition.value);
      if (value) next[m.param] = value;
      else delete next[m.param];
    }
    // Filters changed since they came from the URL: its filters parameter no longer says what is shown.
    if (urlFilters === null) delete next.filters;
    if (queryKey(next) === queryKey(route.query)) return;
    lastQuery = stateKey(next);
    void router.replace({ path: route.path, query: next, hash: route.hash });
  }

  // 6. Persisting the filters, except while they are the URL's.
  function persist(filters: FilterCondition[]): void {
    const text = JSON.stringify(filters);
    if (urlFilters !== null) {
      if (text === urlFilters) return;
      urlFilters = null;
    }
    if (filterStorageKey) localStorage.setItem(filterStorageKey, text);
  }

  watch(
    () => store.filters,
    (filters) => {
      persist(filters);
      if (pagePath !== null) writeUrl(filters);
    },
    { deep: true },
  );

  // 3. Following the URL while the page is shown.
  function initialize(): () => void {
    const route = router.currentRoute.value;
    pagePath = route.path;
    readUrl(route.query);
    const stopRoute = watch(
      () => router.currentRoute.value,
      (now) => {
        if (now.path === pagePath && stateKey(now.query) !== lastQuery) readUrl(now.query);
      },
    );
    return () => {
      stopRoute();
      const current = router.currentRoute.value;
      if (current.path === pagePath) {
        const next: LocationQuery = { ...current.query };
        for (const m of mappings) delete next[m.param];
        if (queryKey(next) !== queryKey(current.query)) void router.replace({ path: current.path, query: next, hash: current.hash });
      }
      pagePath = null;
    };
  }

  // 7 to 12. Operations.
  function handleSortChange(field: string | null | undefined, order: SortConfig['order'] | null | undefined): void {
    if (!field || !order) sortConfig.value = null;
    else if (sortConfig.value?.field !== field || sortConfig.value.order !== order) sortConfig.value = { field, order };
  }

  function handleColumnReorder(oldIndex: number, newIndex: number): void {
    const columns = [...availableColumns.value];
    const [moved] = columns.splice(oldIndex, 1);
    if (!moved) return;
    columns.splice(newIndex, 0, moved);
    availableColumns.value = columns;
  }

  const handleColumnVisibilityToggle = (key: string) => void (visibleColumns.value = flipped(visibleColumns.value, key));

  function handleGroupByChange(key: string): void {
    groupBy.value = key;
    collapsedGroups.value = new Set();
  }

  const handleGroupToggle = (key: string) => void (collapsedGroups.value = flipped(collapsedGroups.value, key));

  function handleArchivedToggle(on: boolean): void {
    showArchived.value = on;
    store.setFilters(withArchived(store.filters));
  }

  function saveDisplayOptions(): void {
    prefs.save(displayState(), prefs);
    toast({ type: 'success', title: t('success.saved') });
  }

  function resetDisplayOptions(): void {
    applyDisplay(prefs.reset(prefs));
    store.setFilters(withArchived(store.filters));
  }

  return {
    sortConfig,
    availableColumns,
    visibleColumns,
    shownColumns,
    showArchived,
    groupBy,
    collapsedGroups,
    initialOpenGroupKey,
    sortableColumns,
    supportArchived,
    supportGrouping,
    handleSortChange,
    handleColumnReorder,
    handleColumnVisibilityToggle,
    handleGroupByChange,
    handleGroupToggle,
    handleArchivedToggle,
    saveDisplayOptions,
    resetDisplayOptions,
    initialize,
  };
}

export type ListPage = ReturnType<typeof useListPage>;
