import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { defineComponent, h, nextTick, onMounted, onUnmounted, ref } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { createPinia, type Pinia } from 'pinia';
import { mountAt, startTranslations, type MountedApp } from '../testing';
import { notifications, removeToast } from '../notifications/toast';
import { defineFilterStore, type FilterStore } from './filterStore';
import { DISPLAY_PREFERENCES_KEY, currentPageState } from './displayPreferences';
import { useListPage, type ListPage } from './useListPage';
import type { ColumnDef, UrlParamMapping } from './listTypes';

const STORAGE_KEY = 'worksheetFilters';
const columns: ColumnDef[] = [
  { key: 'worksheetId', label: 'label.number', sortable: true, defaultVisible: true },
  { key: 'status', label: 'label.status', sortable: true, sortField: 'statusName', defaultVisible: true },
  { key: 'customer', label: 'label.customer', defaultVisible: true },
  { key: 'dueAt', label: 'label.dueAt', sortable: true },
];
const mappings: UrlParamMapping[] = [
  { param: 'status', field: 'status', parse: (v) => ({ field: 'status', operator: 'IS', value: v.split(',') }), groupByField: 'status' },
  { param: 'archived', field: 'archived', parse: (v) => ({ field: 'archived', operator: 'IS', value: v === 'true' }) },
];
const useFilters = defineFilterStore('worksheets-test');

let page: ListPage;
let filters: FilterStore;
const ListPageView = defineComponent({
  setup() {
    filters = useFilters();
    page = useListPage({
      pageKey: 'worksheets',
      defaultColumns: columns,
      supportArchived: true,
      supportGrouping: true,
      filterStore: filters,
      filterStorageKey: STORAGE_KEY,
      urlParamMappings: mappings,
    });
    let stop: () => void = () => undefined;
    onMounted(() => (stop = page.initialize()));
    onUnmounted(() => stop());
    return () => h('div', 'worksheets');
  },
});

let app: MountedApp | null = null;
/** Unmounts the app; the router then forgets its route, as after leaving. */
const leave = () => {
  app?.wrapper.unmount();
  app = null;
};
const open = async (url: string, pinia?: Pinia) => {
  app = await mountAt(url, [{ path: '/worksheets', component: ListPageView }], pinia);
  await flushPromises();
  return app;
};
const settle = async () => {
  await nextTick();
  await flushPromises();
};
const stored = () => JSON.parse(localStorage.getItem(STORAGE_KEY) ?? 'null');
const query = () => app!.router.currentRoute.value.query;

beforeAll(() => startTranslations());
beforeEach(() => localStorage.clear());
afterEach(() => {
  leave();
  [...notifications].forEach((n) => removeToast(n.id));
});

describe('filters between the URL, local storage and the filter store', () => {
  it('shows the filters of a filters parameter without storing them, then stores the first change', async () => {
    localStorage.setItem(STORAGE_KEY, JSON.stringify([{ field: 'customer', operator: 'IS', value: 'c1' }]));
    await open(`/worksheets?filters=${encodeURIComponent('{"status":["Open","Waiting"],"technician":"u1","overdue":""}')}`);
    expect(filters.filters).toEqual([
      { field: 'status', operator: 'IS', value: ['Open', 'Waiting'] },
      { field: 'technician', operator: 'IS', value: ['u1'] },
    ]);
    expect(stored()).toEqual([{ field: 'customer', operator: 'IS', value: 'c1' }]);

    filters.setFilter({ field: 'status', operator: 'IS', value: ['Open'] });
    await settle();
    expect(stored()).toEqual([
      { field: 'status', operator: 'IS', value: ['Open'] },
      { field: 'technician', operator: 'IS', value: ['u1'] },
    ]);
    expect(query()).toEqual({ status: 'Open' });
  });

  it('reads mapped parameters, opens their group first and turns the archived toggle on', async () => {
    localStorage.setItem(DISPLAY_PREFERENCES_KEY, JSON.stringify({ worksheets: { groupBy: 'status' } }));
    localStorage.setItem(STORAGE_KEY, JSON.stringify([{ field: 'customer', operator: 'IS', value: 'c1' }]));
    await open('/worksheets?status=Open,Waiting&archived=true');
    expect(filters.filters).toEqual([
      { field: 'status', operator: 'IS', value: ['Open', 'Waiting'] },
      { field: 'archived', operator: 'IS', value: true },
    ]);
    expect([page.showArchived.value, page.initialOpenGroupKey.value]).toEqual([true, 'Open,Waiting']);
    expect(stored()).toEqual([{ field: 'customer', operator: 'IS', value: 'c1' }]);
  });

  it('loads the stored filters when the URL has none, and writes filter changes into the URL in place', async () => {
    localStorage.setItem(STORAGE_KEY, JSON.stringify([{ field: 'status', operator: 'IS', value: ['Done'] }]));
    await open('/worksheets?tab=2');
    expect(filters.filters).toEqual([{ field: 'status', operator: 'IS', value: ['Done'] }]);
    const push = vi.spyOn(app!.router, 'push');
    const replace = vi.spyOn(app!.router, 'replace');
    filters.setFilter({ field: 'status', operator: 'IS', value: ['Open', 'Waiting'] });
    await settle();
    expect(query()).toEqual({ tab: '2', status: 'Open,Waiting' });
    expect([push.mock.calls.length, replace.mock.calls.length]).toEqual([0, 1]);
    filters.removeFilter('status');
    await settle();
    expect(query()).toEqual({ tab: '2' });
    expect(stored()).toEqual([]);
  });

  it('follows a change of the query from the history, and ignores unreadable stored filters', async () => {
    localStorage.setItem(STORAGE_KEY, '{not json');
    await open('/worksheets');
    expect(filters.filters).toEqual([]);
    await app!.router.push('/worksheets?status=Done');
    await settle();
    expect(filters.filters).toEqual([{ field: 'status', operator: 'IS', value: ['Done'] }]);
    await app!.router.push('/worksheets');
    await settle();
    expect(filters.filters).toEqual([]);
  });

  it('removes its mapped parameters when the page goes away on its own path', async () => {
    const shown = ref(true);
    const Holder = defineComponent({ render: () => h('div', shown.value ? [h(ListPageView)] : []) });
    app = await mountAt('/worksheets?status=Open&tab=1', [{ path: '/worksheets', component: Holder }]);
    await settle();
    shown.value = false;
    await settle();
    expect(query()).toEqual({ tab: '1' });
  });
});

describe('display options', () => {
  it('keeps a sort that was not applied only until the page is left; an applied one comes back', async () => {
    const pinia = createPinia();
    await open('/worksheets', pinia);
    page.handleSortChange('statusName', 'desc');
    expect(page.sortConfig.value).toEqual({ field: 'statusName', order: 'desc' });
    leave();
    await open('/worksheets', pinia);
    expect(page.sortConfig.value).toBeNull();

    page.handleSortChange('worksheetId', 'asc');
    page.saveDisplayOptions();
    expect(notifications[0]).toMatchObject({ type: 'success', title: 'Saved successfully!' });
    leave();
    await open('/worksheets', pinia);
    expect(page.sortConfig.value).toEqual({ field: 'worksheetId', order: 'asc' });
  });

  it('resets: removes the archived filter and restores the default columns', async () => {
    await open('/worksheets');
    page.handleArchivedToggle(true);
    page.handleColumnVisibilityToggle('customer');
    page.handleColumnVisibilityToggle('dueAt');
    page.handleColumnReorder(3, 0);
    page.handleGroupByChange('status');
    page.handleGroupToggle('DONE');
    page.saveDisplayOptions();
    expect(filters.filters).toEqual([{ field: 'archived', operator: 'IS', value: true }]);
    expect(page.availableColumns.value.map((c) => c.key)).toEqual(['dueAt', 'worksheetId', 'status', 'customer']);

    page.resetDisplayOptions();
    expect(filters.filters).toEqual([]);
    expect(page.showArchived.value).toBe(false);
    expect(page.availableColumns.value.map((c) => c.key)).toEqual(['worksheetId', 'status', 'customer', 'dueAt']);
    expect([...page.visibleColumns.value]).toEqual(['worksheetId', 'status', 'customer']);
    expect([page.groupBy.value, page.collapsedGroups.value.size, page.sortConfig.value]).toEqual(['none', 0, null]);
    expect(JSON.parse(localStorage.getItem(DISPLAY_PREFERENCES_KEY)!)).toEqual({});
  });

  it('restores saved preferences over the defaults, and the archived filter with them', async () => {
    localStorage.setItem(
      DISPLAY_PREFERENCES_KEY,
      JSON.stringify({
        worksheets: { showArchived: true, visibleColumns: ['status', 'gone'], columnOrder: [{ key: 'customer' }, { key: 'status' }], groupBy: 'status', collapsedGroups: ['DONE'] },
        other: 'unreadable',
      }),
    );
    await open('/worksheets');
    expect(page.availableColumns.value.map((c) => c.key)).toEqual(['customer', 'status', 'worksheetId', 'dueAt']);
    expect(page.shownColumns.value.map((c) => c.key)).toEqual(['status']);
    expect([page.groupBy.value, [...page.collapsedGroups.value]]).toEqual(['status', ['DONE']]);
    expect(filters.filters).toEqual([{ field: 'archived', operator: 'IS', value: true }]);
    expect(page.sortableColumns.value).toEqual([
      { key: 'statusName', label: 'label.status', originalKey: 'status' },
      { key: 'worksheetId', label: 'label.number', originalKey: 'worksheetId' },
      { key: 'dueAt', label: 'label.dueAt', originalKey: 'dueAt' },
    ]);
  });

  it('applies display parameters of the URL instead of the saved preferences', async () => {
    localStorage.setItem(DISPLAY_PREFERENCES_KEY, JSON.stringify({ worksheets: { sortConfig: { field: 'dueAt', order: 'asc' }, groupBy: 'status' } }));
    await open(`/worksheets?sort=worksheetId&visibleColumns=${encodeURIComponent('["dueAt"]')}`);
    expect(page.sortConfig.value).toEqual({ field: 'dueAt', order: 'asc' });
    expect([...page.visibleColumns.value]).toEqual(['dueAt']);
    await app!.router.push('/worksheets?sort=worksheetId&order=desc&groupBy=none');
    await settle();
    expect([page.sortConfig.value, page.groupBy.value]).toEqual([{ field: 'worksheetId', order: 'desc' }, 'none']);
  });

  it('publishes the current state while the page is open', async () => {
    await open('/worksheets');
    filters.setFilters([
      { field: 'status', operator: 'IS', value: ['Open'] },
      { field: 'customer', operator: 'IS', value: '' },
    ]);
    page.handleSortChange('statusName', 'asc');
    await settle();
    expect(currentPageState('worksheets')).toMatchObject({ sortConfig: { field: 'statusName', order: 'asc' }, filters: { status: ['Open'] } });
    leave();
    expect(currentPageState('worksheets')).toBeUndefined();
  });
});
