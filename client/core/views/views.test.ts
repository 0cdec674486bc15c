import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { defineComponent, h, nextTick, onMounted, onUnmounted } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk, type SeenRequest } from '../api/testing';
import { mountAt, startTranslations, type MountedApp } from '../testing';
import { notifications, removeToast } from '../notifications/toast';
import { DISPLAY_PREFERENCES_KEY } from '../lists/displayPreferences';
import { defineFilterStore } from '../lists/filterStore';
import { useListPage, type ListPage } from '../lists/useListPage';
import BaseFilter from '../lists/BaseFilter.vue';
import { captureCurrentPage, pageKeyOf, viewUrl } from './viewLinks';
import { useViews } from './useViews';
import ViewDialog from './ViewDialog.vue';
import type { SavedView } from './viewsService';

const view = (name: string, extra: Partial<SavedView> = {}): SavedView => ({
  id: `id-${name}`,
  uuid: `uuid-${name}`,
  name,
  route: '/customers',
  params: {},
  pinned: false,
  isShared: false,
  order: 0,
  ...extra,
});

const toasts = () => notifications.map((n) => [n.type, n.title, n.message]);

beforeAll(() => startTranslations());
beforeEach(() => {
  setActivePinia(createPinia());
  localStorage.clear();
});
afterEach(() => {
  [...notifications].forEach((n) => removeToast(n.id));
  vi.restoreAllMocks();
});

describe('links between pages and views', () => {
  it.each([
    ['/', 'worksheets-board'],
    ['/worksheets', 'worksheets'],
    ['/customers/0190a0b2-1111-7000-8000-000000000001', 'customers'],
    ['/settings/users', null],
    ['/invoices/print', 'invoices'],
  ])('the page key of %s is %s', (path, key) => expect(pageKeyOf(path)).toBe(key));

  it('builds a view URL from its non-empty parameters, lists and objects as JSON', () => {
    const url = viewUrl({
      route: '/worksheets',
      params: { sort: 'updatedAt', order: 'desc', visibleColumns: ['id', 'status'], filters: { status: ['Open'] }, showArchived: true, empty: '', none: null, list: [], map: {} },
    });
    const parsed = new URL(url, 'http://x');
    expect(parsed.pathname).toBe('/worksheets');
    expect(Object.fromEntries(parsed.searchParams)).toEqual({
      sort: 'updatedAt',
      order: 'desc',
      visibleColumns: '["id","status"]',
      filters: '{"status":["Open"]}',
      showArchived: 'true',
    });
    expect(viewUrl({ route: '/customers', params: {} })).toBe('/customers');
  });

  it('captures the saved preferences of a page that is not open, with the URL parameters over them', () => {
    localStorage.setItem(
      DISPLAY_PREFERENCES_KEY,
      JSON.stringify({ invoices: { sortConfig: { field: 'issuedAt', order: 'desc' }, visibleColumns: ['number'], groupBy: 'none', showArchived: true } }),
    );
    expect(captureCurrentPage('/invoices', { order: 'asc', page: '2', filters: '{"status":["PAID"]}' })).toEqual({
      route: '/invoices',
      params: { sort: 'issuedAt', order: 'asc', visibleColumns: ['number'], showArchived: true, page: 2, filters: { status: ['PAID'] } },
    });
    expect(captureCurrentPage('/settings/users', { tab: 'x' })).toEqual({ route: '/settings/users', params: { tab: 'x' } });
  });
});

describe('the views store', () => {
  function serve(handler: (req: SeenRequest) => Response) {
    return startScriptedSdk(handler);
  }

  it('loads the views, keeping pinned ones first for the navigation', async () => {
    serve(() => json(200, [view('a'), view('b', { pinned: true }), view('c')]));
    const store = useViews();
    await store.load();
    expect(store.navigationViews.map((v) => v.name)).toEqual(['b', 'a', 'c']);
    expect(store.views.map((v) => v.name)).toEqual(['a', 'b', 'c']);
  });

  it('keeps the error and an empty list when loading fails', async () => {
    serve(() => json(403, { message: 'ERR_FORBIDDEN', type: 'FORBIDDEN', source: 'INTERNAL' }));
    const store = useViews();
    store.views = [view('old')];
    await store.load();
    expect([store.views, store.error]).toEqual([[], 'You do not have permission to do this.']);
  });

  it('creates a view with the five fields, appends it and says so', async () => {
    const seen = serve((req) => json(201, { ...view('Overdue'), ...JSON.parse(req.body!) }));
    const store = useViews();
    await store.create({ name: ' Overdue ', route: '/worksheets', params: { sort: 'dueAt' }, pinned: true, isShared: false });
    expect(seen[0]).toMatchObject({ method: 'POST', url: '/api/views' });
    expect(JSON.parse(seen[0].body!)).toEqual({ name: 'Overdue', route: '/worksheets', params: { sort: 'dueAt' }, pinned: true, isShared: false });
    expect(store.views.map((v) => v.name)).toEqual(['Overdue']);
    expect(toasts()).toEqual([['success', 'View created', 'Overdue']]);
  });

  it.each([
    ['a server refusal by its text', json(400, { message: 'ERR_NAME_REQUIRED', type: 'VALIDATION', source: 'CLIENT' }), 'Name is required.'],
    ['a failure without a message by the fallback', json(500, { message: '', type: 'BAD_REQUEST', source: 'INTERNAL' }), 'Error updating view.'],
  ])('reports %s and rethrows', async (_n, answer, text) => {
    serve(() => answer);
    const store = useViews();
    await expect(store.update('uuid-a', { name: 'A', route: '/x', params: {}, pinned: false, isShared: false })).rejects.toBeTruthy();
    expect(toasts()).toEqual([['error', 'Error', text]]);
  });

  it('refuses a name of 101 characters before sending anything', async () => {
    const seen = serve(() => json(201, {}));
    await expect(useViews().create({ name: 'x'.repeat(101), route: '/x', params: {}, pinned: false, isShared: false })).rejects.toMatchObject({
      type: 'VALIDATION',
      message: 'ERR_NAME_TOO_LONG',
    });
    expect(seen).toHaveLength(0);
    expect(toasts()).toEqual([['error', 'Error', 'ERR_NAME_TOO_LONG']]);
  });

  it.each([
    ['declined', false, 0, ['a', 'b']],
    ['confirmed', true, 1, ['b']],
  ])('deletes a view only when the question is %s', async (_n, answer, sent, left) => {
    const ask = vi.fn(() => answer);
    window.confirm = ask;
    const seen = serve(() => new Response(null, { status: 204 }));
    const store = useViews();
    store.views = [view('a'), view('b')];
    await store.remove(store.views[0]);
    expect(ask).toHaveBeenCalledWith('Are you sure you want to delete this view?');
    expect(seen.filter((r) => r.method === 'DELETE').map((r) => r.url)).toHaveLength(sent);
    expect(store.views.map((v) => v.name)).toEqual(left);
  });

  it('deletes without asking from the views bar, and keeps the list when deleting fails', async () => {
    const ask = vi.fn(() => true);
    window.confirm = ask;
    serve(() => json(404, { message: 'Resource not found', type: 'NOT_FOUND', source: 'INTERNAL' }));
    const store = useViews();
    store.views = [view('a')];
    expect(await store.remove(store.views[0], { ask: false })).toBe(false);
    expect(ask).not.toHaveBeenCalled();
    expect(store.views).toHaveLength(1);
    expect(toasts()).toEqual([['error', 'Error', 'Resource not found']]);
  });

  it('pins with the opposite flag and replaces the view with the answer', async () => {
    const seen = serve((req) => json(200, view('a', { pinned: JSON.parse(req.body!).pinned, name: 'a (pinned)' })));
    const store = useViews();
    store.views = [view('a'), view('b')];
    await store.togglePin(store.views[0]);
    expect(seen[0]).toMatchObject({ method: 'PATCH', url: '/api/views/uuid-a/pin', body: '{"pinned":true}' });
    expect(store.pinnedViews.map((v) => v.name)).toEqual(['a (pinned)']);
  });

  it('reorders by sending every uuid with its position', async () => {
    const [a, b] = ['0190a0b2-1111-7000-8000-00000000000a', '0190a0b2-1111-7000-8000-00000000000b'];
    const seen = serve((req) => json(200, JSON.parse(req.body!).map((o: { uuid: string; order: number }) => view(o.uuid.slice(-1), { uuid: o.uuid, order: o.order }))));
    const store = useViews();
    await store.reorder([b, a]);
    expect(JSON.parse(seen[0].body!)).toEqual([
      { uuid: b, order: 0 },
      { uuid: a, order: 1 },
    ]);
    expect(store.views.map((v) => v.name)).toEqual(['b', 'a']);
  });

  it.each([
    ['c', -1, 'pqacb'],
    ['a', 1, 'pqbac'],
    ['q', -1, 'qpabc'],
    ['c', 1, null],
    ['p', -1, null],
  ] as const)('moves %s by %i among the views of its kind (pinned first), or sends nothing at the end', async (name, step, sent) => {
    const uuid = (n: string) => `0190a0b2-1111-7000-8000-00000000000${'pqabc'.indexOf(n)}`;
    const seen = serve(() => json(200, []));
    const store = useViews();
    store.views = [view('p', { pinned: true }), view('a'), view('q', { pinned: true }), view('b'), view('c')].map((v) => ({ ...v, uuid: uuid(v.name) }));
    await store.move(store.views.find((v) => v.name === name)!, step);
    expect(seen.length ? JSON.parse(seen[0].body!).map((o: { uuid: string }) => o.uuid) : null).toEqual(sent && [...sent].map(uuid));
  });
});

describe('the view dialog', () => {
  let app: MountedApp;
  afterEach(() => app.wrapper.unmount());

  it('adds a view of the current page: blank name disables saving, a refusal keeps it open with the error', async () => {
    let refuse = true;
    startScriptedSdk((req) =>
      refuse ? json(409, { message: 'ERR_ALREADY_EXISTS', type: 'CONFLICT', source: 'INTERNAL' }) : json(201, view('Mine', JSON.parse(req.body!))),
    );
    app = await mountAt('/customers?tab=2&filters=%7B%22type%22%3A%5B%22BUSINESS%22%5D%7D', [{ path: '/customers', component: ViewDialog }]);
    const store = useViews();
    store.openAddDialog('/customers', app.router.currentRoute.value.query);
    await nextTick();
    const dialog = () => document.querySelector('[role="dialog"]')!;
    expect(dialog().textContent).toContain('Add a view');
    expect(dialog().textContent).toContain('Save this page with its current filters and display options for quick access from the menu.');
    expect(dialog().querySelector('[data-testid="view-route"]')!.textContent).toContain('/customers');
    expect(dialog().querySelector('[data-testid="view-route"]')!.textContent).toContain('+ 2 parameter(s)');
    const save = () => dialog().querySelector<HTMLButtonElement>('[data-testid="view-save"]')!;
    expect(save().disabled).toBe(true);

    const name = dialog().querySelector<HTMLInputElement>('[data-testid="view-name"]')!;
    name.value = 'Mine';
    name.dispatchEvent(new Event('input'));
    await nextTick();
    save().click();
    await flushPromises();
    expect(dialog().querySelector('[data-testid="form-error"]')!.textContent).toContain('Based on the number entered, the customer already exists in the system.');

    refuse = false;
    save().click();
    await flushPromises();
    expect(store.views.map((v) => [v.name, v.params])).toEqual([['Mine', { tab: 2, filters: { type: ['BUSINESS'] } }]]);
    expect(store.dialog).toBeNull();
  });
});

describe('a saved view of a list page', () => {
  const useFilters = defineFilterStore('worksheets');
  let page: ListPage;
  const ListView = defineComponent({
    setup() {
      const filters = useFilters();
      page = useListPage({
        pageKey: 'worksheets',
        defaultColumns: [
          { key: 'worksheetId', label: 'label.number', sortable: true, defaultVisible: true },
          { key: 'status', label: 'label.status', sortable: true, defaultVisible: true },
        ],
        filterStore: filters,
        filterStorageKey: 'worksheetFilters',
        urlParamMappings: [{ param: 'status', field: 'status', parse: (v) => ({ field: 'status', operator: 'IS', value: v.split(',') }) }],
      });
      let stop = () => undefined as void;
      onMounted(() => (stop = page.initialize()));
      onUnmounted(() => stop());
      return () => h(BaseFilter, { filterStore: filters });
    },
  });

  it('reopens with the status chips and the sort it was captured with', async () => {
    let app = await mountAt('/worksheets', [{ path: '/worksheets', component: ListView }]);
    useFilters().setFilter({ field: 'status', operator: 'IS', value: ['Open', 'Waiting'] });
    page.handleSortChange('worksheetId', 'desc');
    await flushPromises();
    const captured = captureCurrentPage('/worksheets', app.router.currentRoute.value.query);
    app.wrapper.unmount();

    localStorage.clear();
    app = await mountAt(viewUrl(captured), [{ path: '/worksheets', component: ListView }], createPinia());
    await flushPromises();
    expect(page.sortConfig.value).toEqual({ field: 'worksheetId', order: 'desc' });
    expect(app.wrapper.findAll('[data-testid="filter-chip"]').map((c) => c.text())).toEqual(['Status equals Open, Waiting']);
    app.wrapper.unmount();
  });
});
