import { describe, expect, it } from 'vitest';
import { flushPromises } from '@vue/test-utils';
import { json, startScriptedSdk, type SeenRequest } from '../core/api/testing';
import { mountAt, viewTestHooks } from '../core/testing';
import { notifications } from '../core/notifications/toast';
import PageWorksheetSingle from './PageWorksheetSingle.vue';

viewTestHooks();

const UUID = '0190a0b2-2222-7000-8000-00000000000b';
const MARIE = { uuid: 'c-1', fullname: 'Marie Tremblay', mobile: '4185550199', address: { name: 'Garage Tremblay' } };
const WORKORDER = {
  uuid: UUID, worksheetId: 1042, statusId: 4, poNumber: 'PO-7', dueAt: null, archivedAt: null, createdAt: '2026-12-01T10:00:00Z', updatedAt: '2026-12-01T10:00:00Z',
  mech: { uuid: 'v-1', serialNumber: '2HGFC2F56KH512345', modelYear: 2019, model: { name: 'Civic', make: { name: 'Honda' } }, type: { id: 1, name: 'Car' }, customer: MARIE },
};
const WS_STATUSES = { TODO: [{ id: 4, name: 'New', group: 'TODO', isDefault: true, color: '#2563eb' }], DONE: [{ id: 5, name: 'Ready', group: 'DONE', isDefault: false, color: '#16a34a' }] };
const TASK_STATUSES = { TODO: [{ id: 1, name: 'To do', group: 'TODO', isDefault: true }], DONE: [{ id: 3, name: 'Done', group: 'DONE', isDefault: false }] };
const ENTRIES = [
  { id: 11, type: 'SERVICE', name: null, content: 'Brakes\n\nFront pads\nRear discs', status: TASK_STATUSES.DONE[0], statusId: 3, totals: { calculatedTime: 1.5 }, related_item: null },
  { id: 12, type: 'UNCLASSIFIED', name: '__TIMELOG__', content: null, related_item: null, invoice: { invoiceId: 9, invoiceUuid: 'i-9' }, invoiceId: 9 },
  { id: 13, type: 'PRODUCT', name: 'Pads', content: 'Brake pads', value_measured: 2, price: { id: 90, valuePerUnit: 45.5 }, related_item: null },
];
const TOTALS = { products: 91, services: 180, subtotal: 271, grandtotal: 311.65 };

function server(overrides: (req: SeenRequest) => Response | undefined = () => undefined) {
  return startScriptedSdk((req) => {
    const given = overrides(req);
    if (given) return given;
    const path = req.url.split('?')[0];
    if (path === `/api/worksheets/${UUID}`) return json(200, WORKORDER);
    if (path === `/api/worksheets/${UUID}/entries`) return json(200, { list: ENTRIES });
    if (path === `/api/worksheets/${UUID}/totals`) return json(200, TOTALS);
    if (path === '/api/worksheet-status') return json(200, WS_STATUSES);
    if (path === '/api/status') return json(200, TASK_STATUSES);
    if (path === `/api/worksheets/${UUID}/media`) return json(200, []);
    if (path === '/api/services') return json(200, { list: [] });
    if (path === '/api/mechs/v-1/entries') return json(200, { list: [] });
    return json(404, { message: 'ERR_NOT_FOUND', type: 'NOT_FOUND', source: 'INTERNAL' });
  });
}
const routes = [{ path: '/worksheets/:worksheetUuid', component: PageWorksheetSingle }];
const texts = (selector: string) => [...document.querySelectorAll(selector)].map((e) => e.textContent?.trim());

describe('work order page', () => {
  it('shows its tasks with their further lines, its parts, the server’s totals and the invoice its lines were billed on', async () => {
    server();
    await mountAt(`/worksheets/${UUID}`, routes);
    await flushPromises();
    expect(texts('[data-testid="task-headline"]')).toEqual(['Brakes', 'General Time Entry']);
    expect(texts('[data-testid="task-subline"]')).toEqual(['Front pads', 'Rear discs']);
    expect(texts('[data-testid="task-hours"]')).toEqual(['Time Worked: 1.50', 'Time Worked: 0.00']);
    expect(texts('[data-testid="part-row"] td:not(.fx-line-actions)')).toEqual(['Brake pads', 'Quantity: 2x', 'Price: $45.50']);
    expect(texts('[data-testid="estimate-card"] dd')).toEqual(['$91.00', '$180.00', '$271.00', '$311.65']);
    expect(document.querySelector('[data-testid="worksheet-invoices"]')?.textContent).toContain('#9');
    const billed = document.querySelectorAll<HTMLButtonElement>('[data-testid="task-row"]')[1];
    expect([...billed.querySelectorAll<HTMLButtonElement>('[data-testid="task-edit"], [data-testid="task-delete"]')].every((b) => b.disabled)).toBe(true);
  });

  it('moves a task to the next status, wrapping to the first, and reads everything again', async () => {
    const seen = server((req) => (req.method === 'PATCH' ? json(200, { ...ENTRIES[0], statusId: 1 }) : undefined));
    await mountAt(`/worksheets/${UUID}`, routes);
    await flushPromises();
    const before = seen.filter((r) => r.url.endsWith('/totals')).length;
    document.querySelector<HTMLButtonElement>('[data-testid="task-row"] [data-testid="status-next"]')!.click();
    await flushPromises();
    const patch = seen.find((r) => r.method === 'PATCH')!;
    expect([patch.url, JSON.parse(patch.body!).statusId]).toEqual(['/api/entries/11', 1]);
    expect(seen.filter((r) => r.url.endsWith('/totals')).length).toBe(before + 1);
  });

  it.each([
    ['keeps the next status', 200, 'Ready', []],
    ['puts the status back and says why when refused', 409, 'New', ['Cannot archive a work order that is not completed.']],
  ])('moving the work order on %s', async (_, status, shown, toasts) => {
    const seen = server((req) => (req.method === 'PUT' ? json(status, status === 200 ? { ...WORKORDER, statusId: 5 } : { message: 'ERR_WORKSHEET_NOT_COMPLETED', type: 'CONFLICT', source: 'INTERNAL' }) : undefined));
    await mountAt(`/worksheets/${UUID}`, routes);
    await flushPromises();
    document.querySelector<HTMLButtonElement>('[data-testid="worksheet-status-card"] [data-testid="status-next"]')!.click();
    await flushPromises();
    expect(JSON.parse(seen.find((r) => r.method === 'PUT')!.body!).statusId).toBe(5);
    expect(document.querySelector('[data-testid="worksheet-status-card"] [data-testid="status-next"]')?.textContent?.trim()).toBe(shown);
    expect(notifications.filter((n) => n.type === 'error').map((n) => n.title)).toEqual(toasts);
  });

  it('says the lines could not be read, never that there are none, and reads them again on retry', async () => {
    let up = false;
    server((req) => (!up && req.url.startsWith(`/api/worksheets/${UUID}/entries`) ? json(503, { message: 'ERR_UNAVAILABLE', type: 'SERVICE_UNAVAILABLE', source: 'INTERNAL' }) : undefined));
    await mountAt(`/worksheets/${UUID}`, routes);
    await flushPromises();
    expect([!!document.querySelector('[data-testid="list-error"]'), !!document.querySelector('[data-testid="tasks-empty"]')]).toEqual([true, false]);
    up = true;
    document.querySelector<HTMLButtonElement>('[data-testid="list-error"] button')!.click();
    await flushPromises();
    expect(texts('[data-testid="task-headline"]')).toEqual(['Brakes', 'General Time Entry']);
  });
});
