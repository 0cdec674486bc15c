import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { defineComponent, h, nextTick } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { mountAt, startTranslations, type MountedApp } from '../testing';
import { notifications, removeToast } from '../notifications/toast';
import { DISPLAY_PREFERENCES_KEY } from './displayPreferences';
import { defineFilterStore } from './filterStore';
import { useListPage, type ListPage } from './useListPage';
import DisplayOptionsPopover from './DisplayOptionsPopover.vue';

const useFilters = defineFilterStore('display-test');
let page: ListPage;
let app: MountedApp;

const View = defineComponent({
  setup() {
    page = useListPage({
      pageKey: 'customers',
      defaultColumns: [
        { key: 'fullname', label: 'label.fullname', sortable: true, defaultVisible: true },
        { key: 'mobile', label: 'label.mobile', sortable: true, defaultVisible: true },
        { key: 'email', label: 'label.email', defaultVisible: false },
      ],
      supportArchived: true,
      filterStore: useFilters(),
    });
    return () => h(DisplayOptionsPopover, { page });
  },
});

const $ = <E extends Element = HTMLElement>(selector: string) => document.querySelector<E>(selector);
const $$ = (selector: string) => [...document.querySelectorAll<HTMLElement>(selector)];

beforeAll(() => startTranslations());
afterEach(() => {
  app.wrapper.unmount();
  localStorage.clear();
  [...notifications].forEach((n) => removeToast(n.id));
});

describe('display options popover', () => {
  it('toggles columns, flips the sort direction and applies the options as the page preferences', async () => {
    app = await mountAt('/customers', [{ path: '/customers', component: View }]);
    await app.wrapper.find('[data-testid="display-options"]').trigger('click');
    await flushPromises();
    const direction = () => $<HTMLButtonElement>('[data-testid="sort-direction"]')!;
    expect([direction().title, direction().disabled]).toEqual(['Select a field to sort', true]);

    const chips = () => $$('[data-testid="column-chip"]');
    expect(chips().map((c) => [c.textContent!.trim(), c.classList.contains('hidden')])).toEqual([
      ['Name', false],
      ['Mobile', false],
      ['Email', true],
    ]);
    chips()[2].click();
    chips()[1].click();
    await nextTick();
    expect([...page.visibleColumns.value]).toEqual(['fullname', 'email']);

    page.handleSortChange('mobile', 'asc');
    await nextTick();
    expect(direction().title).toBe('Ascending');
    direction().click();
    await nextTick();
    expect([page.sortConfig.value, direction().title]).toEqual([{ field: 'mobile', order: 'desc' }, 'Descending']);

    $<HTMLButtonElement>('[data-testid="display-apply"]')!.click();
    await flushPromises();
    expect(JSON.parse(localStorage.getItem(DISPLAY_PREFERENCES_KEY)!).customers).toMatchObject({
      sortConfig: { field: 'mobile', order: 'desc' },
      visibleColumns: ['fullname', 'email'],
      showArchived: false,
    });
    expect(notifications[0].title).toBe('Saved successfully!');
    await vi.waitFor(() => expect($('[data-testid="display-options-panel"]')).toBeNull());
  });
});
