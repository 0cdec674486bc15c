import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { defineComponent, h } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { mountAt, startTranslations, type MountedApp } from '../testing';
import { notifications, removeToast } from '../notifications/toast';
import { FerrovexError } from '../api/FerrovexError';
import type { ListQuery, PagedList } from '../api/listQuery';
import { defineFilterStore, type FilterStore } from './filterStore';
import { usePagedList, wholeList, type PagedListPage } from './usePagedList';
import type { ColumnDef } from './listTypes';

type Row = { uuid: string; name: string };
const columns: ColumnDef[] = [{ key: 'name', label: 'label.name', sortable: true, defaultVisible: true }];
const useFilters = defineFilterStore('paged-test');

/** A list page over a fetch that records each query and answers what `answer` says. */
async function listPage(url: string, answer: (q: ListQuery) => Promise<PagedList<Row>>) {
  const queries: ListQuery[] = [];
  let list!: PagedListPage<Row>;
  let filters!: FilterStore;
  const View = defineComponent({
    setup() {
      filters = useFilters();
      list = usePagedList<Row>({ pageKey: 'paged', defaultColumns: columns, filterStore: filters, fetch: (q) => (queries.push(q), answer(q)) });
      return () => h('div');
    },
  });
  app = await mountAt(url, [{ path: '/things', component: View }]);
  await flushPromises();
  return { queries, list, filters };
}

let app: MountedApp | null = null;
const rowsOf = (n: number, page = 1): PagedList<Row> => ({
  items: Array.from({ length: n }, (_, i) => ({ uuid: `u${i}`, name: `n${i}` })),
  total: 45,
  page,
  limit: 30,
  totalPages: 2,
});

beforeAll(() => startTranslations());
afterEach(() => {
  app?.wrapper.unmount();
  app = null;
  localStorage.clear();
  [...notifications].forEach((n) => removeToast(n.id));
});

describe('paged list', () => {
  it('asks for the first page with the URL filters, and a new filter goes back to the first page', async () => {
    const filters = encodeURIComponent(JSON.stringify({ mobile: '0199' }));
    const { queries, list, filters: store } = await listPage(`/things?filters=${filters}`, async (q) => rowsOf(30, q.page));
    expect(queries).toEqual([{ page: 1, limit: 30, filters: [{ field: 'mobile', operator: 'IS', value: ['0199'] }] }]);
    await list.load(2);
    expect([list.paging.value.page, list.rows.value.length]).toEqual([2, 30]);
    store.setFilter({ field: 'mobile', operator: 'ENDS_WITH', value: '0100' });
    await flushPromises();
    expect(queries.at(-1)).toMatchObject({ page: 1, filters: [{ field: 'mobile', value: '0100' }] });
    store.setFilter({ field: 'mobile', operator: 'ENDS_WITH', value: '' });
    await flushPromises();
    expect(queries.at(-1)?.filters).toEqual([]);
  });

  it('sends the sort and keeps the page on a new sort', async () => {
    const { queries, list } = await listPage('/things', async (q) => rowsOf(3, q.page));
    await list.load(2);
    list.page.handleSortChange('name', 'desc');
    await flushPromises();
    expect(queries.at(-1)).toMatchObject({ page: 2, sort: 'name', order: 'desc' });
  });

  it('tells a failure in place of the rows, keeps the rows it had, and clears it when a retry succeeds', async () => {
    let fail = false;
    const { list } = await listPage('/things', async () => {
      if (fail) throw new FerrovexError('Network error: Failed to fetch', 'NETWORK_ERROR', 'NETWORK');
      return rowsOf(2);
    });
    fail = true;
    await list.load(2);
    expect([list.rows.value.length, list.loading.value, list.loaded.value, list.error.value]).toEqual([2, false, true, expect.any(String)]);
    fail = false;
    await list.load();
    expect(list.error.value).toBeNull();
  });

  it('takes its page and size from the address, keeps them there, and sends one request to start', async () => {
    const { queries, list } = await listPage('/things?page=2&limit=50', async (q) => rowsOf(3, q.page));
    expect(queries).toEqual([expect.objectContaining({ page: 2, limit: 50 })]);
    await list.setSize(100);
    await flushPromises();
    expect(queries.at(-1)).toMatchObject({ page: 1, limit: 100 });
    expect(app!.router.currentRoute.value.query).toEqual({ limit: '100' });
    await list.load(2);
    await flushPromises();
    expect(app!.router.currentRoute.value.query).toEqual({ page: '2', limit: '100' });
  });

  it.each([
    ['page=0&limit=7', 1, 30],
    ['page=abc&limit=10', 1, 10],
    ['page=3', 3, 30],
  ])('reads %s from the address as page %i of %i', async (params, page, limit) => {
    const { queries } = await listPage(`/things?${params}`, async (q) => rowsOf(3, q.page));
    expect(queries[0]).toMatchObject({ page, limit });
  });

  it('drops an answer a later request overtook', async () => {
    const pending: ((answer: PagedList<Row>) => void)[] = [];
    const { list } = await listPage('/things', (q) => new Promise((resolve) => pending.push((a) => resolve({ ...a, page: q.page ?? 1 }))));
    const second = list.load(2);
    pending[1](rowsOf(5));
    await second;
    pending[0](rowsOf(1));
    await flushPromises();
    expect([list.paging.value.page, list.rows.value.length]).toEqual([2, 5]);
  });
});

describe('whole list', () => {
  it('answers every row on one page, in the sort asked', async () => {
    const fetch = wholeList(async () => [{ name: 'b' }, { name: 'A' }, { name: 'c' }]);
    expect(await fetch({ page: 1, sort: 'name', order: 'desc' })).toEqual({ items: [{ name: 'c' }, { name: 'b' }, { name: 'A' }], total: 3, page: 1, limit: 3, totalPages: 1 });
  });
});
