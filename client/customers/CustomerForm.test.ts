import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { defineComponent, h } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk } from '../core/api/testing';
import { mountWithPlugins, startTranslations } from '../core/testing';
import CustomerForm from './CustomerForm.vue';
import type { CustomerObj } from './CustomerObj';

beforeAll(() => startTranslations());
beforeEach(() => setActivePinia(createPinia()));
afterEach(() => void (document.body.innerHTML = ''));

const MARIE = { uuid: 'c-1', fullname: 'Marie Tremblay', mobile: '4185550199', address: { name: 'Garage Tremblay' } };
const PAUL = { uuid: 'c-2', fullname: 'Paul Roy', mobile: '5145550000', address: { name: 'Paul Roy' } };

async function form(customers: unknown[], props: Record<string, unknown> = {}) {
  startScriptedSdk(() => json(200, { items: customers }));
  const changes: Record<string, unknown>[] = [];
  const wrapper = mountWithPlugins(
    defineComponent({ setup: () => () => h(CustomerForm, { ...props, onChange: (c: CustomerObj) => changes.push(c.toJSON()) }) }),
  );
  await flushPromises();
  const mode = () => wrapper.find('[data-testid="customer-form"]').attributes('data-mode');
  const buttons = () => wrapper.findAll('header button').map((b) => b.text());
  const press = (label: string) => wrapper.findAll('header button').find((b) => b.text() === label)!.trigger('click');
  return { wrapper, changes, mode, buttons, press };
}

describe('customer picker', () => {
  it('picks among every customer, named by company and contact, and reports the pick', async () => {
    const f = await form([MARIE, PAUL]);
    expect([f.mode(), f.buttons()]).toEqual(['SELECT', ['New customer']]);
    await f.wrapper.find('[data-testid="dropdown-input"]').trigger('click');
    expect(f.wrapper.findAll('[role="option"]').map((o) => o.text())).toEqual(['Garage Tremblay — Marie Tremblay', 'Paul Roy']);
    await f.wrapper.findAll('[role="option"]')[1].trigger('mousedown');
    expect(f.changes.at(-1)).toMatchObject({ uuid: 'c-2', fullname: 'Paul Roy', mobile: '514 555-0000' });
    expect(f.buttons()).toEqual(['Edit', 'New customer']);
  });

  it('types in a new customer (company as the address name), and Cancel brings back the preselected one', async () => {
    const f = await form([MARIE, PAUL], { customer: MARIE });
    await f.press('New customer');
    expect([f.mode(), f.buttons(), f.wrapper.find('[data-testid="dropdown-input"]').exists()]).toEqual(['ADD', ['Cancel'], false]);
    expect(f.changes.at(-1)).toMatchObject({ fullname: '', email: '', mobile: '', addresses: [], address: { name: '' } });
    await f.wrapper.find('#customer-form-fullname').setValue('Julie Côté');
    await f.wrapper.find('#customer-form-company').setValue('Transport Côté');
    expect(f.changes.at(-1)).toMatchObject({ fullname: 'Julie Côté', address: { name: 'Transport Côté' } });
    await f.press('Cancel');
    expect([f.mode(), f.changes.at(-1)?.uuid]).toEqual(['SELECT', 'c-1']);
  });

  it('edits the preselected customer', async () => {
    const f = await form([MARIE], { customer: MARIE });
    await f.press('Edit');
    expect(f.mode()).toBe('EDIT');
    expect((f.wrapper.find('#customer-form-fullname').element as HTMLInputElement).value).toBe('Marie Tremblay');
  });

  it('Cancel while editing a picked customer keeps that customer, as saved', async () => {
    const f = await form([MARIE, PAUL], { customer: MARIE });
    await f.wrapper.find('[data-testid="dropdown-input"]').trigger('click');
    await f.wrapper.findAll('[role="option"]')[1].trigger('mousedown');
    await f.press('Edit');
    await f.wrapper.find('#customer-form-fullname').setValue('Paul Roy fils');
    await f.press('Cancel');
    expect([f.mode(), f.changes.at(-1)?.uuid, f.changes.at(-1)?.fullname]).toEqual(['SELECT', 'c-2', 'Paul Roy']);
  });

  it.each([
    ['with add and edit allowed, an empty list goes to ADD by itself', {}, 'ADD', [], true],
    ['without them, it stays a picker', { allowAddEdit: false }, 'SELECT', [], false],
    ['without a company field when the company may not be edited', { allowEditCompanyName: false }, 'ADD', [], false],
  ])('%s', async (_n, props, mode, buttons, company) => {
    const f = await form([], props);
    expect([f.mode(), f.buttons(), f.wrapper.find('#customer-form-company').exists()]).toEqual([mode, buttons, company]);
  });
});
