import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { defineComponent, h } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk } from '../api/testing';
import { mountAt, startTranslations, type MountedApp } from '../testing';
import type { FilterCondition } from '../api/listQuery';
import { chipValue } from './filterChips';
import { ensureCategories, ensureCustomers, ensureUsers, forgetLookups } from './chipLookups';
import { defineFilterStore, type FilterStore } from './filterStore';
import BaseFilter from './BaseFilter.vue';

const PREFS = { dateFormat: 'DD/MM/YYYY', timeFormat: 'HH:mm', timezone: 'America/Toronto' };

function serve(path: string) {
  if (path === '/api/users') return json(200, [{ uuid: 'u1', fullname: 'Dana Volt' }, { uuid: 'u2', username: 'mika' }, { uuid: 'u3', email: 'lee@shop.test' }]);
  if (path === '/api/categories') return json(200, [{ id: 4, name: 'Brakes' }]);
  if (path.endsWith('/c-company')) return json(200, { fullname: 'Alice', addresses: [{ name: ' ' }, { name: 'Garage A' }] });
  if (path.endsWith('/c-person')) return json(200, { fullname: 'Bob', address: { name: '' } });
  return json(404, { message: 'ERR_NOT_FOUND', type: 'NOT_FOUND', source: 'INTERNAL' });
}

beforeAll(() => startTranslations());
beforeEach(() => {
  setActivePinia(createPinia());
  forgetLookups();
  startScriptedSdk((req) => serve(req.url));
});

describe('filter chip values', () => {
  it.each<[string, FilterCondition, Record<string, string>, string]>([
    ['a work order with its number from the URL', { field: 'workorderUuid', operator: 'IS', value: '0190a0b2-1111-7000-8000-000000000001' }, { worksheetId: '1042' }, '#1042'],
    ['a work order without its number', { field: 'workorderUuid', operator: 'IS', value: '0190a0b2-1111-7000-8000-000000000001' }, {}, '0190a0b2'],
    ['technicians by their names', { field: 'technician', operator: 'IS', value: ['u1', 'u2', 'u3', 'u9'] }, {}, 'Dana Volt, mika, lee@shop.test, User not found'],
    ['a user uuid', { field: 'userUuid', operator: 'IS', value: 'u1' }, {}, 'Dana Volt'],
    ['customers by their names', { field: 'customer', operator: 'IS', value: ['c-company', 'c-person', 'c-gone'] }, {}, 'Garage A, Bob, Client inconnu'],
    ['categories by their names', { field: 'category', operator: 'IS', value: [4, 9] }, {}, 'Brakes, 9'],
    ['a date range on issuedAt', { field: 'issuedAt', operator: 'BETWEEN', value: ['2026-01-05', '2026-02-01'] }, {}, '05/01/2026 et 01/02/2026'],
    ['statuses as they are', { field: 'status', operator: 'IS', value: ['En attente', 'DONE'] }, {}, 'En attente, DONE'],
    ['another list translated, or as it is', { field: 'statusGroup', operator: 'IS', value: ['TODO', 'IN_PROGRESS', 'ODD'] }, {}, 'To do, In Progress, ODD'],
    ['anything else as text', { field: 'overdue', operator: 'IS', value: true }, {}, 'true'],
  ])('shows %s', async (_name, condition, params, text) => {
    ensureCustomers([condition.value].flat().map(String));
    await Promise.all([ensureUsers(), ensureCategories()]);
    await flushPromises();
    expect(chipValue(condition, params, PREFS)).toBe(text);
  });

  it('says "Chargement..." for a customer still being read', () => {
    ensureCustomers(['c-person']);
    expect(chipValue({ field: 'customer', operator: 'IS', value: 'c-person' }, {}, PREFS)).toBe('Chargement...');
  });
});

describe('BaseFilter', () => {
  const useFilters = defineFilterStore('chips-test');
  let store: FilterStore;
  let app: MountedApp;
  afterEach(() => app.wrapper.unmount());

  async function showChips(filters: FilterCondition[], props: Record<string, unknown> = {}) {
    const View = defineComponent({
      setup() {
        store = useFilters();
        store.setFilters(filters);
        return () => h(BaseFilter, { filterStore: store, ...props }, () => h('p', 'the page filter form'));
      },
    });
    app = await mountAt('/customers', [{ path: '/customers', component: View }]);
    await flushPromises();
    return () => app.wrapper.findAll('[data-testid="filter-chip"]').map((c) => c.text().replace(/\s+/g, ' ').trim());
  }

  it('shows a chip per active condition, hiding the archived one and the hidden fields, and removes one on request', async () => {
    const chips = await showChips(
      [
        { field: 'status', operator: 'IS', value: ['Open'] },
        { field: 'customer', operator: 'IS', value: 'c-company' },
        { field: 'archived', operator: 'IS', value: true },
        { field: 'mechUuid', operator: 'IS', value: 'm1' },
        { field: 'type', operator: 'IS', value: '' },
      ],
      { hiddenFields: ['mechUuid'], hideArchivedChip: true },
    );
    expect(chips()).toEqual(['Status equals Open', 'Customer equals Garage A']);
    await app.wrapper.find('[data-testid="filter-chip"] button').trigger('click');
    expect(store.filters.map((c) => c.field)).toEqual(['customer', 'archived', 'mechUuid', 'type']);
    expect(chips()).toEqual(['Customer equals Garage A']);
  });

  it('reads the users again each time it opens, so a user renamed since shows by the new name', async () => {
    const technician: FilterCondition[] = [{ field: 'technician', operator: 'IS', value: 'u1' }];
    let chips = await showChips(technician);
    expect(chips()).toEqual(['Technician equals Dana Volt']);
    app.wrapper.unmount();
    startScriptedSdk((req) => (req.url === '/api/users' ? json(200, [{ uuid: 'u1', fullname: 'Dana Volt-Roy' }]) : serve(req.url)));
    chips = await showChips(technician);
    expect(chips()).toEqual(['Technician equals Dana Volt-Roy']);
  });

  it('shows the archived chip unless the page hides it', async () => {
    const chips = await showChips([{ field: 'archived', operator: 'IS', value: true }]);
    expect(chips()).toHaveLength(1);
  });
});
