import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { defineComponent, h, ref } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { json, startScriptedSdk, type SeenRequest } from '../core/api/testing';
import { mountAt, startTranslations } from '../core/testing';
import CustomerDrawer from './CustomerDrawer.vue';
import type { CustomerDraft } from './customerService';

beforeAll(() => startTranslations());
afterEach(() => void (document.body.innerHTML = ''));

const UUID = '0190a0b2-1111-7000-8000-000000000001';
const MARIE = { uuid: UUID, fullname: 'Marie Tremblay', email: null, mobile: '4185550199', taxId: null, type: 'BUSINESS', address: { id: 3, name: 'Garage Tremblay', country: 'CA', type: 'BILLING' } } as const;

/** The drawer on a page, over a scripted server; `updates` collects what it reports. */
async function drawer(customer: CustomerDraft | null, answer: (req: SeenRequest) => Response) {
  const seen = startScriptedSdk(answer);
  const updates: unknown[] = [];
  const visible = ref(true);
  const Page = defineComponent({
    setup: () => () =>
      h(CustomerDrawer, { customer, visible: visible.value, 'onUpdate:visible': (v: boolean) => (visible.value = v), onUpdate: (c: unknown) => updates.push(c) }),
  });
  const app = await mountAt('/customers', [{ path: '/customers', component: Page }, { path: '/customers/:uuid', component: Page }]);
  await flushPromises();
  const $ = (selector: string) => document.querySelector<HTMLElement>(selector);
  const button = (label: string) => [...document.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim() === label)!;
  const type = async (selector: string, value: string) => {
    const input = $(selector) as HTMLInputElement;
    input.value = value;
    input.dispatchEvent(new Event('input'));
    await flushPromises();
  };
  return { seen, updates, visible, app, $, button, type };
}

describe('customer drawer', () => {
  it('keeps the input and stays open with the server refusal in its summary', async () => {
    const d = await drawer(null, () =>
      json(400, { message: 'ERR_MOBILE_INVALID_FORMAT', type: 'VALIDATION', source: 'CLIENT', details: [{ field: 'mobile', message: 'ERR_MOBILE_INVALID_FORMAT' }] }),
    );
    expect(d.$('[data-testid="drawer"] h2')?.textContent).toBe('Add a customer');
    expect(d.button('Delete')).toBeUndefined();
    await d.type('#customer-fullname', 'Marie Tremblay');
    await d.type('#customer-mobile', '555-12');
    d.button('Add').click();
    await flushPromises();
    expect(JSON.parse(d.seen[0].body!)).toMatchObject({ fullname: 'Marie Tremblay', mobile: '555 12', email: null, taxId: null, address: { type: 'BILLING' } });
    expect(d.$('[data-testid="form-error"]')?.textContent).toContain('The mobile number must have 7 to 15 digits.');
    expect([d.visible.value, (d.$('#customer-fullname') as HTMLInputElement).value]).toEqual([true, 'Marie Tremblay']);
  });

  it('creates a customer and opens its page', async () => {
    const d = await drawer(null, () => json(201, MARIE));
    await d.type('#customer-fullname', 'Marie Tremblay');
    await d.type('#customer-mobile', '4185550199');
    d.button('Add').click();
    await flushPromises();
    expect([d.visible.value, d.app.router.currentRoute.value.path]).toEqual([false, `/customers/${UUID}`]);
  });

  it('edits: PUT with the address id, closes, and tells the page', async () => {
    const d = await drawer(MARIE, () => json(200, MARIE));
    expect(d.$('[data-testid="drawer"] h2')?.textContent).toBe('Edit customer');
    await d.type('#customer-email', 'marie@example.com');
    d.button('Edit').click();
    await flushPromises();
    expect(d.seen[0]).toMatchObject({ method: 'PUT', url: `/api/customers/${UUID}` });
    expect(JSON.parse(d.seen[0].body!)).toMatchObject({ email: 'marie@example.com', address: { id: 3, name: 'Garage Tremblay' } });
    expect([d.visible.value, d.updates]).toEqual([false, [MARIE]]);
  });

  it('deletes after the confirmation naming the customer and the vehicles going with them; a refusal changes nothing', async () => {
    let refuse = true;
    const d = await drawer(MARIE, (req) => {
      if (req.method === 'GET') return json(200, { vehicles: 2, blockers: [] });
      return refuse ? json(409, { message: 'ERR_CONFLICT', type: 'CONFLICT', source: 'CLIENT' }) : json(204, undefined);
    });
    await d.app.router.push(`/customers/${UUID}`);
    d.button('Delete').click();
    await flushPromises();
    const dialog = [...document.querySelectorAll('[role="dialog"]')].at(-1)!;
    expect(dialog.textContent).toContain('Confirm deletion');
    expect(dialog.querySelector('strong')?.textContent).toBe('Marie Tremblay');
    expect(dialog.querySelector('[data-testid="deletion-vehicles"]')?.textContent).toBe('Their 2 vehicles are deleted with them.');
    (dialog.querySelector('[data-testid="confirm-delete"]') as HTMLButtonElement).click();
    await flushPromises();
    expect([d.visible.value, d.app.router.currentRoute.value.path, dialog.isConnected]).toEqual([true, `/customers/${UUID}`, true]);

    refuse = false;
    (dialog.querySelector('[data-testid="confirm-delete"]') as HTMLButtonElement).click();
    await flushPromises();
    expect(d.seen.map((r) => `${r.method} ${r.url}`)).toEqual([
      `GET /api/customers/${UUID}/deletion`, `DELETE /api/customers/${UUID}`, `DELETE /api/customers/${UUID}`,
    ]);
    expect([d.visible.value, d.app.router.currentRoute.value.path]).toEqual([false, '/customers']);
  });

  it('names what forbids the deletion and offers no deletion', async () => {
    const d = await drawer(MARIE, () => json(200, { vehicles: 1, blockers: ['ERR_CANNOT_DELETE_CUSTOMER_WITH_INVOICES'] }));
    d.button('Delete').click();
    await flushPromises();
    const dialog = [...document.querySelectorAll('[role="dialog"]')].at(-1)!;
    expect(dialog.querySelector('[data-testid="deletion-blockers"]')?.textContent).toContain('This customer has invoices.');
    expect((dialog.querySelector('[data-testid="confirm-delete"]') as HTMLButtonElement).disabled).toBe(true);
    expect(d.seen.map((r) => r.method)).toEqual(['GET']);
  });
});
