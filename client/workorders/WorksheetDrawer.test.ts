import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { defineComponent, h, ref } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk, type SeenRequest } from '../core/api/testing';
import { mountWithPlugins, startTranslations } from '../core/testing';
import { notifications } from '../core/notifications/toast';
import WorksheetDrawer from './WorksheetDrawer.vue';
import { WorkorderObj } from './WorkorderObj';

beforeAll(() => startTranslations());
beforeEach(() => {
  setActivePinia(createPinia());
  notifications.splice(0);
});
afterEach(() => void (document.body.innerHTML = ''));

const CAR = { id: 1, name: 'Car', fields: [{ id: 5, purpose: 'MILEAGE' }] };
const MARIE = { uuid: 'c-1', fullname: 'Marie Tremblay', mobile: '4185550199', email: null, address: { name: 'Garage Tremblay' } };
const CIVIC = { uuid: 'v-1', serialNumber: '2HGFC2F56KH512345', modelYear: 2019, model: { id: 9, name: 'Civic', make: { id: 3, name: 'Honda' } }, type: CAR, fieldValues: [], customer: MARIE };
const CATALOGUE = {
  TODO: [{ id: 3, name: 'Estimate', group: 'TODO', isDefault: false, color: '#6b7280' }, { id: 4, name: 'New', group: 'TODO', isDefault: true, color: '#2563eb' }],
  DONE: [{ id: 7, name: 'Ready', group: 'DONE', isDefault: false, color: '#16a34a' }],
};

/** The drawer opened over a scripted server; `other` answers what the lists do not. */
async function drawer(workorder: WorkorderObj | null, other: (req: SeenRequest) => Response, statuses = () => json(200, CATALOGUE)) {
  const seen = startScriptedSdk((req) => {
    if (req.method === 'GET' && req.url === '/api/customers') return json(200, { items: [MARIE] });
    if (req.method === 'GET' && req.url === '/api/customers/c-1/mech') return json(200, { items: [CIVIC] });
    if (req.method === 'GET' && req.url === '/api/worksheet-status') return statuses();
    if (req.method === 'GET' && req.url === '/api/users') return json(200, { items: [] });
    if (req.method === 'GET' && req.url === '/api/equipments') return json(200, [CAR]);
    return other(req);
  });
  const visible = ref(true);
  const saved: WorkorderObj[] = [];
  const deleted: WorkorderObj[] = [];
  mountWithPlugins(
    defineComponent({
      setup: () => () =>
        h(WorksheetDrawer, {
          workorder, visible: visible.value, 'onUpdate:visible': (v: boolean) => (visible.value = v),
          onSaved: (w: WorkorderObj) => saved.push(w), onDeleted: (w: WorkorderObj) => deleted.push(w),
        }),
    }),
  );
  await flushPromises();
  const button = (label: string, root: ParentNode = document) => [...root.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim() === label)!;
  const writes = () => seen.filter((r) => r.method !== 'GET');
  return { seen, writes, visible, saved, deleted, button };
}

describe('work-order drawer', () => {
  it('adds a work order for a picked customer and their vehicle, with the default status over the one it was given', async () => {
    const d = await drawer(new WorkorderObj({ statusId: 7 }), () => json(201, { uuid: 'w-1', worksheetId: 1001, statusId: 4 }));
    expect(document.querySelector('[data-testid="drawer"] h2')?.textContent).toBe('Add a work order');
    expect(d.button('Delete')).toBeUndefined();
    (document.querySelector('[data-testid="customer-form"] [data-testid="dropdown-input"]') as HTMLElement).click();
    await flushPromises();
    document.querySelector<HTMLElement>('[role="option"]')!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    await flushPromises();
    d.button('Add').click();
    await flushPromises();
    expect(JSON.parse(d.writes()[0].body!)).toMatchObject({ statusId: 4, customer: { uuid: 'c-1' }, mech: { uuid: 'v-1', type: 1 }, poNumber: null });
    expect([d.visible.value, d.saved.map((w) => [w.uuid, w.worksheetId])]).toEqual([false, [['w-1', 1001]]]);
  });

  it('without a customer, stays open with what is missing in its summary and sends nothing', async () => {
    const d = await drawer(null, () => json(201, {}));
    d.button('Add').click();
    await flushPromises();
    const summary = document.querySelector('[data-testid="form-error"]')?.textContent;
    expect([summary?.includes('Customer full name is required.'), summary?.includes('Customer mobile number is required.')]).toEqual([true, true]);
    expect([d.visible.value, d.writes().length, d.saved.length]).toEqual([true, 0, 0]);
  });

  it('deletes after a confirmation naming the number; a refusal keeps the dialog open with the reason', async () => {
    let refuse = true;
    const workorder = new WorkorderObj({ uuid: 'w-9', worksheetId: 12, statusId: 3, poNumber: null, dueAt: null, mech: CIVIC });
    const d = await drawer(workorder, () =>
      refuse ? json(409, { message: 'ERR_WORKSHEET_HAS_INVOICED_ENTRIES', type: 'CONFLICT', source: 'INTERNAL' }) : json(204, undefined),
    );
    expect(document.querySelector('[data-testid="drawer"] h2')?.textContent).toBe('Edit work order');
    d.button('Delete').click();
    await flushPromises();
    const dialog = [...document.querySelectorAll('[role="dialog"]')].at(-1)!;
    expect([dialog.textContent?.includes('Confirm deletion'), dialog.querySelector('strong')?.textContent]).toEqual([true, '#12']);
    d.button('Delete', dialog).click();
    await flushPromises();
    expect(dialog.querySelector('[data-testid="form-error"]')?.textContent).toContain('Cannot delete a work order with entries linked to invoices.');
    expect([dialog.isConnected, d.visible.value, d.deleted.length]).toEqual([true, true, 0]);

    refuse = false;
    d.button('Delete', dialog).click();
    await flushPromises();
    expect(d.writes().map((r) => `${r.method} ${r.url}`)).toEqual(['DELETE /api/worksheets/w-9', 'DELETE /api/worksheets/w-9']);
    expect([d.visible.value, d.deleted.length, notifications.map((n) => n.title)]).toEqual([false, 1, ['Bon de travail #12 supprimé!']]);
  });

  it('says when the statuses could not be loaded, and Retry fills the select with the default chosen', async () => {
    let down = true;
    const d = await drawer(null, () => json(201, {}), () => (down ? json(503, { message: 'ERR_UNAVAILABLE' }) : json(200, CATALOGUE)));
    const error = () => document.querySelector('[data-testid="worksheet-status-error"]');
    expect(error()?.textContent).toContain('The statuses could not be loaded.');
    down = false;
    d.button('Retry', error()!).click();
    await flushPromises();
    expect([error(), document.querySelector('[data-testid="worksheet-status"]')?.textContent]).toEqual([null, 'New']);
  });
});
