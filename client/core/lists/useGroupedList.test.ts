import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { defineComponent, h, nextTick, ref, type Component } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { mountWithPlugins, startTranslations } from '../testing';
import type { FilterCondition, ListQuery, PagedList } from '../api/listQuery';
import { defineFilterStore, type FilterStore } from './filterStore';
import { filterGroups } from './useGroupedList';
import GroupedListSection from './GroupedListSection.vue';
import type { ListGroup, SortConfig } from './listTypes';

const status = (name: string): ListGroup => ({ key: name, label: name, filter: { field: 'status', operator: 'IS', value: [name] } });
const GROUPS = [status('Open'), status('Waiting'), status('Done')];
const TOTALS: Record<string, number> = { Open: 3, Waiting: 5, Done: 42 };

/** A server of work orders: each status has its total; a page holds that many rows at most. */
function fakeServer() {
  const asked: ListQuery[] = [];
  let failing = false;
  const fetchFn = async (query: ListQuery): Promise<PagedList<{ id: string }>> => {
    asked.push(query);
    await Promise.resolve();
    if (failing) throw new Error('offline');
    const group = String([query.filters?.find((f) => f.field === 'status')?.value].flat()[0]);
    const total = TOTALS[group] ?? 0;
    const limit = query.limit ?? 30;
    const count = Math.min(limit, Math.max(0, total - ((query.page ?? 1) - 1) * limit));
    const first = ((query.page ?? 1) - 1) * limit;
    return { items: Array.from({ length: count }, (_, i) => ({ id: `${group}-${first + i}` })), total, page: query.page ?? 1, limit, totalPages: Math.ceil(total / limit) };
  };
  return { asked, fetchFn, fail: (on: boolean) => (failing = on) };
}

const useFilters = defineFilterStore('grouped-test');
let store: FilterStore;

function mountList(server: ReturnType<typeof fakeServer>, collapsedAtStart: string[] = []) {
  const collapsed = ref(new Set(collapsedAtStart));
  const sort = ref<SortConfig | null>(null);
  const wrapper = mountWithPlugins(
    defineComponent({
      setup: () => () =>
        h(
          'div',
          filterGroups(GROUPS, store.filters, 'status').map((group) =>
            h(
              GroupedListSection as Component,
              {
                key: group.key,
                groupKey: group.key,
                label: group.label,
                collapsed: collapsed.value.has(group.key),
                filterStore: store,
                groupFilter: group.filter,
                sortConfig: sort.value,
                fetchFn: server.fetchFn,
                onToggle: (key: string) => {
                  const next = new Set(collapsed.value);
                  if (!next.delete(key)) next.add(key);
                  collapsed.value = next;
                },
              },
              { default: ({ items }: { items: { id: string }[] }) => h('ul', items.map((i) => h('li', i.id))) },
            ),
          ),
        ),
    }),
  );
  return { wrapper, collapsed, sort };
}

const counts = (wrapper: ReturnType<typeof mountWithPlugins>) =>
  Object.fromEntries(wrapper.findAll('[data-testid="list-group"]').map((s) => [s.attributes('data-group'), s.find('[data-testid="group-count"]').text()]));
const pageLoads = (asked: ListQuery[]) => asked.filter((q) => q.limit === 30);

beforeAll(() => startTranslations());
beforeEach(() => {
  setActivePinia(createPinia());
  store = useFilters();
});

describe('grouped sections', () => {
  it('shows only the statuses filtered on, each counting its own rows', async () => {
    store.setFilters([
      { field: 'status', operator: 'IS', value: ['Open', 'Done'] },
      { field: 'customer', operator: 'IS', value: 'c1' },
    ]);
    const server = fakeServer();
    const { wrapper } = mountList(server, ['Open', 'Done']);
    expect(counts(wrapper)).toEqual({ Open: '...', Done: '...' });
    await flushPromises();
    expect(counts(wrapper)).toEqual({ Open: '3', Done: '42' });
    expect(server.asked).toEqual([
      { filters: [{ field: 'customer', operator: 'IS', value: 'c1' }, { field: 'status', operator: 'IS', value: ['Open'] }], page: 1, limit: 1 },
      { filters: [{ field: 'customer', operator: 'IS', value: 'c1' }, { field: 'status', operator: 'IS', value: ['Done'] }], page: 1, limit: 1 },
    ]);
  });

  it('refreshes the count of a collapsed section without loading its rows when the filters change', async () => {
    const server = fakeServer();
    const { wrapper } = mountList(server, ['Open', 'Waiting', 'Done']);
    await flushPromises();
    server.asked.length = 0;
    TOTALS.Waiting = 6;
    store.setFilter({ field: 'customer', operator: 'IS', value: 'c2' });
    await flushPromises();
    expect(server.asked.every((q) => q.limit === 1)).toBe(true);
    expect(server.asked).toHaveLength(3);
    expect(counts(wrapper).Waiting).toBe('6');
    expect(wrapper.findAll('li')).toHaveLength(0);
    TOTALS.Waiting = 5;
  });

  it('loads an opened section once, reloads page 1 on a filter change and its page on a sort change', async () => {
    const server = fakeServer();
    const { wrapper, collapsed, sort } = mountList(server, ['Open', 'Waiting', 'Done']);
    await flushPromises();
    collapsed.value = new Set(['Open', 'Waiting']);
    await nextTick();
    expect(wrapper.find('[data-group="Done"]').text()).toContain('Chargement...');
    await flushPromises();
    expect(wrapper.find('[data-group="Done"]').findAll('li')).toHaveLength(30);
    await wrapper.find('[data-group="Done"] [aria-label="Next"]').trigger('click');
    await flushPromises();
    expect(wrapper.find('[data-group="Done"]').findAll('li').map((li) => li.text())).toEqual(['Done-30', 'Done-31', 'Done-32', 'Done-33', 'Done-34', 'Done-35', 'Done-36', 'Done-37', 'Done-38', 'Done-39', 'Done-40', 'Done-41']);

    server.asked.length = 0;
    sort.value = { field: 'updatedAt', order: 'desc' };
    await flushPromises();
    expect(pageLoads(server.asked)).toEqual([expect.objectContaining({ page: 2, sort: 'updatedAt', order: 'desc' })]);

    server.asked.length = 0;
    store.setFilter({ field: 'technician', operator: 'IS', value: ['u1'] });
    await flushPromises();
    expect(pageLoads(server.asked).map((q) => q.page)).toEqual([1]);
    expect(server.asked.filter((q) => q.limit === 1)).toHaveLength(2);
  });

  it('shows a section whose load fails as an error with a retry, keeping its last count', async () => {
    const server = fakeServer();
    const { wrapper, collapsed, sort } = mountList(server, ['Waiting', 'Done']);
    await flushPromises();
    server.fail(true);
    sort.value = { field: 'updatedAt', order: 'asc' };
    await flushPromises();
    const open = () => wrapper.find('[data-group="Open"]');
    expect([open().find('[data-testid="list-error"]').exists(), open().findAll('li').length, open().find('[data-testid="group-count"]').text()]).toEqual([true, 0, '3']);
    expect(open().text()).not.toContain('Chargement...');

    server.fail(false);
    await open().find('.fx-list-error__retry').trigger('click');
    await flushPromises();
    expect([open().find('[data-testid="list-error"]').exists(), open().findAll('li').length]).toEqual([false, 3]);

    server.fail(true);
    collapsed.value = new Set(['Open', 'Waiting']);
    await flushPromises();
    expect(wrapper.find('[data-group="Done"] [data-testid="list-error"]').exists()).toBe(true);
  });

  it('never runs two loads of a section at once; a change during a load is loaded after it', async () => {
    const server = fakeServer();
    const running = new Map<string, number>();
    let overlapped = false;
    const fetchFn = server.fetchFn;
    server.fetchFn = async (q) => {
      const group = String([q.filters?.find((f) => f.field === 'status')?.value].flat()[0]);
      if (q.limit === 30) {
        overlapped ||= (running.get(group) ?? 0) > 0;
        running.set(group, (running.get(group) ?? 0) + 1);
      }
      await new Promise((r) => setTimeout(r, 5));
      try {
        return await fetchFn(q);
      } finally {
        if (q.limit === 30) running.set(group, running.get(group)! - 1);
      }
    };
    const { wrapper } = mountList(server, ['Waiting', 'Done']);
    await nextTick();
    store.setFilter({ field: 'customer', operator: 'IS', value: 'c1' });
    await nextTick();
    store.setFilter({ field: 'customer', operator: 'IS', value: 'c2' });
    await new Promise((r) => setTimeout(r, 60));
    const loads = pageLoads(server.asked);
    expect(overlapped).toBe(false);
    expect(loads).toHaveLength(2);
    expect(loads[1].filters).toContainEqual({ field: 'customer', operator: 'IS', value: 'c2' });
    expect(wrapper.find('[data-group="Open"]').findAll('li')).toHaveLength(3);
  });
});

describe('filterGroups', () => {
  const own = (key: string, value: string): ListGroup => ({ key, label: key, filter: { field: 'statusGroup', operator: 'IS', value } });
  it.each<[string, FilterCondition[], string[]]>([
    ['no condition on the grouping field', [{ field: 'customer', operator: 'IS', value: 'c1' }], ['Open', 'Waiting', 'Done']],
    ['an empty list', [{ field: 'status', operator: 'IS', value: [] }], ['Open', 'Waiting', 'Done']],
    ['a single value that is not a list', [{ field: 'status', operator: 'IS', value: 'Open' }], ['Open', 'Waiting', 'Done']],
    ['a list of two', [{ field: 'status', operator: 'IS', value: ['Waiting', 'Done'] }], ['Waiting', 'Done']],
  ])('with %s', (_name, filters, shown) => expect(filterGroups(GROUPS, filters, 'status').map((g) => g.key)).toEqual(shown));

  it('matches a group by its own filter value through the mapped field', () => {
    const groups = [own('todo', 'TODO'), own('doing', 'IN_PROGRESS'), own('done', 'DONE')];
    const filters: FilterCondition[] = [{ field: 'statusGroup', operator: 'IS', value: ['DONE', 'TODO'] }];
    expect(filterGroups(groups, filters, 'group', { group: 'statusGroup' }).map((g) => g.key)).toEqual(['todo', 'done']);
  });
});
