import { describe, expect, it } from 'vitest';
import { flushPromises } from '@vue/test-utils';
import { json, startScriptedSdk, type SeenRequest } from '../core/api/testing';
import { mountAt, viewTestHooks } from '../core/testing';
import PageWorksheetList from './PageWorksheetList.vue';
import PageWorksheetSingle from './PageWorksheetSingle.vue';

viewTestHooks();

const UUID = '0190a0b2-1111-7000-8000-00000000000a';
const MARIE = { uuid: 'c-1', fullname: 'Marie Tremblay', mobile: '4185550199', email: null, address: { name: 'Garage Tremblay' } };
const WORKORDER = {
  uuid: UUID, worksheetId: 1042, statusId: 4, order: 0, poNumber: null, dueAt: null, archivedAt: null, createdAt: '2026-12-01T10:00:00Z', updatedAt: '2026-12-01T10:00:00Z',
  mech: { uuid: 'v-1', serialNumber: '2HGFC2F56KH512345', modelYear: 2019, model: { name: 'Civic', make: { name: 'Honda' } }, type: { id: 1, name: 'Car' }, customer: MARIE },
  insights: { DONE: 0, total: 0 }, entries: [],
};
const CATALOGUE = { TODO: [{ id: 4, name: 'New', group: 'TODO', isDefault: true, color: '#2563eb' }] };

/** A server that cannot be reached until `up` is set. */
function server(answer: (req: SeenRequest) => Response) {
  const state = { up: false };
  startScriptedSdk((req) => (state.up ? answer(req) : Promise.reject(new TypeError('Failed to fetch'))));
  return state;
}

const routes = [
  { path: '/worksheets', component: PageWorksheetList },
  { path: '/worksheets/:worksheetUuid', component: PageWorksheetSingle },
];
const retry = async () => {
  [...document.querySelectorAll<HTMLButtonElement>('[data-testid="list-error"] button')].at(-1)!.click();
  await flushPromises();
};

describe('work-order list and page', () => {
  it('the list says it could not be loaded, never that there is nothing, and loads again on retry', async () => {
    const state = server((req) => {
      if (req.url.startsWith('/api/worksheets?')) return json(200, { items: [WORKORDER], total: 1, page: 1, limit: 30, totalPages: 1 });
      return json(200, CATALOGUE);
    });
    await mountAt('/worksheets', routes);
    await flushPromises();
    expect([!!document.querySelector('[data-testid="list-error"]'), !!document.querySelector('[data-testid="worksheet-list-empty"]')]).toEqual([true, false]);
    state.up = true;
    await retry();
    const cells = [...document.querySelectorAll('[data-testid="worksheet-list"] tbody td')].map((td) => td.textContent?.trim());
    expect(cells).toEqual(['#1042', 'Honda Civic 2019', '', 'Garage Tremblay', 'Marie Tremblay', '', 'New', '12/01/2026 10:00', '']);
  });

  it('the page of a work order offers to try again when it could not be read', async () => {
    const state = server((req) => (req.url === `/api/worksheets/${UUID}` ? json(200, WORKORDER) : req.url === '/api/worksheet-status' ? json(200, CATALOGUE) : json(404, { message: 'ERR_NOT_FOUND', type: 'NOT_FOUND', source: 'INTERNAL' })));
    await mountAt(`/worksheets/${UUID}`, routes);
    await flushPromises();
    expect(document.querySelector('[data-testid="worksheet-summary"]')).toBeNull();
    state.up = true;
    await retry();
    const summary = document.querySelector('[data-testid="worksheet-summary"]')?.textContent;
    expect(['#1042', 'Garage Tremblay', '2019 Honda Civic', 'New'].every((text) => summary?.includes(text))).toBe(true);
  });
});
