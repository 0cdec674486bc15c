import { beforeEach, describe, expect, it } from 'vitest';
import { defineComponent, h } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { json, startScriptedSdk, type SeenRequest } from '../core/api/testing';
import { mountAt, viewTestHooks } from '../core/testing';
import PageWorksheetList from './PageWorksheetList.vue';
import WorksheetListView from './WorksheetListView.vue';

viewTestHooks();
const CATALOGUE = {
  TODO: [{ id: 1, name: 'New', group: 'TODO', isDefault: true, color: '#2563eb' }],
  DONE: [{ id: 3, name: 'Ready', group: 'DONE', isDefault: false, color: '#16a34a' }, { id: 4, name: 'Picked up', group: 'DONE', isDefault: false, color: '#16a34a' }],
};
const CUSTOMER = '0190a0b2-2222-7000-8000-00000000000c';
let seen: SeenRequest[] = [];
beforeEach(() => {
  localStorage.clear();
  seen = startScriptedSdk((req) => {
    if (req.url.startsWith('/api/worksheets?')) return json(200, { items: [], total: 0, page: 1, limit: 30, totalPages: 0 });
    if (req.url === '/api/users') return json(200, []);
    return json(200, CATALOGUE);
  }, { accessToken: 'token' });
});
const listRequests = () => seen.filter((r) => r.url.startsWith('/api/worksheets?')).map((r) => decodeURIComponent(r.url.replace('/api/worksheets?', '')));
const CustomerPage = defineComponent({ render: () => h(WorksheetListView, { customer: CUSTOMER }) });

async function open(url: string) {
  const app = await mountAt(url, [
    { path: '/worksheets', component: PageWorksheetList },
    { path: '/customers/:uuid', component: CustomerPage },
  ]);
  await flushPromises();
  await flushPromises();
  return app;
}

describe('work-order list view', () => {
  it.each([
    ['statuses and a technician', '/worksheets?status=New,Ready&technician=u-1', 'status=IS=New,Ready&technician=IS=u-1'],
    ['overdue, a vehicle and the archived ones', '/worksheets?overdue=true&mechUuid=v-1&archived=true', 'overdue=IS=true&mechUuid=IS=v-1&archived=IS=true'],
    ['a customer', `/worksheets?customer=${CUSTOMER}`, `customer=IS=${CUSTOMER}`],
  ])('the address filters the list: %s', async (_, url, filters) => {
    await open(url);
    expect(listRequests()).toEqual([`page=1&limit=30&${filters}`]);
  });

  it('grouped by status under a DONE status-group filter: a section per DONE status, each counted, the first open', async () => {
    await open(`/worksheets?groupBy=statusId&statusGroup=DONE`);
    expect([...document.querySelectorAll('[data-testid="list-group"]')].map((g) => g.getAttribute('data-group'))).toEqual(['3', '4']);
    expect(listRequests().sort()).toEqual([
      'page=1&limit=1&statusGroup=IS=DONE&status=IS=Picked up',
      'page=1&limit=1&statusGroup=IS=DONE&status=IS=Ready',
      'page=1&limit=30&statusGroup=IS=DONE&status=IS=Ready',
    ]);
  });

  it("a customer's list asks for that customer only, whatever its filters, and a list filtered by nothing else shows the plain empty state", async () => {
    await open(`/customers/${CUSTOMER}?customer=someone-else`);
    expect(listRequests()).toEqual([`page=1&limit=30&customer=IS=${CUSTOMER}`]);
    expect(document.querySelector('[data-testid="worksheet-list-empty"]')?.textContent).toContain('Create a work order');
  });
});
