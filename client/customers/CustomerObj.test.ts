import { beforeEach, describe, expect, it } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk } from '../core/api/testing';
import { CustomerObj } from './CustomerObj';
import { AddressObj } from './AddressObj';
import { createCustomer, deleteCustomer, getCustomer, getCustomerWithAddresses, updateCustomer } from './customerService';

beforeEach(() => setActivePinia(createPinia()));

type Loose = CustomerObj & Record<string, unknown>;

const MARIE = {
  id: 7,
  uuid: '0190a0b2-1111-7000-8000-000000000001',
  fullname: 'Marie Tremblay',
  email: null,
  mobile: '4185550199',
  taxId: null,
  type: 'BUSINESS',
  address: { id: 3, name: 'Garage Tremblay', city: 'Lyster', region: 'Quebec', country: 'CA', postcode: 'g0s1v0', type: 'BILLING', createdAt: 'x', updatedAt: 'x' },
  createdAt: '2026-01-01T00:00:00Z',
  updatedAt: '2026-01-01T00:00:00Z',
};

describe('CustomerObj', () => {
  it('starts clean with an empty billing address, email null, and formats the mobile as typed', () => {
    const customer = new CustomerObj({ fullname: 'Alice', mobile: '4185550199' }) as Loose;
    expect(customer.toJSON()).toEqual({
      fullname: 'Alice',
      mobile: '418 555-0199',
      email: null,
      address: { name: '', street_number: '', address_line_1: '', address_line_2: '', city: '', region: '', country: '', postcode: '', type: 'BILLING' },
    });
    expect(customer.isModifiedDeep()).toBe(false);
    customer.mobile = '14185550199';
    expect(customer.mobile).toBe('+1 418 555-0199');
  });

  it.each([
    ['a Guadeloupe mobile (12 digits)', '+590 690 12 34 56'],
    ['a German mobile (13 digits)', '+49 151 2345 6789'],
  ])('keeps %s whole instead of cutting it to eleven digits', (_n, mobile) => {
    const customer = new CustomerObj({ mobile }) as Loose;
    expect(customer.mobile).toBe(mobile);
  });

  it('an edit of the address makes the customer modified; setAddress takes a record as it is and rebases', () => {
    const customer = new CustomerObj(MARIE);
    customer.getAddress().postcode = 'h2x1y4';
    expect([customer.getAddress().postcode, customer.isModified()]).toEqual(['H2X 1Y4', true]);
    const other = new AddressObj({ name: 'Autre' });
    expect(customer.setAddress(other)).toBe(other);
    expect([customer.isModified(), (customer.toJSON().address as { name: string }).name]).toEqual([false, 'Autre']);
  });

  it('reads the customer: mobile through both formatters, address installed, nothing pending', async () => {
    const seen = startScriptedSdk((req) => (req.url.endsWith('/addresses') ? json(200, [MARIE.address, { id: 4, name: 'Entrepôt' }]) : json(200, MARIE)));
    const customer = new CustomerObj() as Loose;
    await customer.read(MARIE.uuid);
    expect(seen.map((r) => r.url)).toEqual([`/api/customers/${MARIE.uuid}`]);
    expect([customer.uuid, customer.mobile, customer.getAddress().postcode, customer.isModifiedDeep()]).toEqual([MARIE.uuid, '418 555-0199', 'G0S 1V0', false]);
    await customer.readAddresses();
    expect([(customer.addresses as unknown[]).length, customer.isModified()]).toEqual([2, false]);
  });

  it.each([
    ['read', (c: CustomerObj) => c.read(), 'No ID provided for fetching the customer'],
    ['readAddresses', (c: CustomerObj) => c.readAddresses(), 'No ID for fetching the customer addresses'],
  ])('%s without an identifier fails before any request', async (_n, action, message) => {
    const seen = startScriptedSdk(() => json(200, {}));
    await expect(action(new CustomerObj())).rejects.toThrow(message);
    expect(seen).toEqual([]);
  });
});

describe('customer requests', () => {
  it('send the record without the server keys, email and tax number null when empty, the address without id on create', async () => {
    const seen = startScriptedSdk(() => json(201, MARIE));
    const record = { ...new CustomerObj({ ...MARIE, email: '', taxId: '' }).toJSON() };
    await createCustomer(record, record.address);
    await updateCustomer(MARIE.uuid, record, record.address);
    const [created, updated] = seen.map((r) => JSON.parse(r.body!));
    expect(created).toEqual({
      fullname: 'Marie Tremblay',
      email: null,
      mobile: '418 555-0199',
      taxId: null,
      type: 'BUSINESS',
      address: { name: 'Garage Tremblay', city: 'Lyster', region: 'Quebec', country: 'CA', postcode: 'G0S 1V0', type: 'BILLING', street_number: '', address_line_1: '', address_line_2: '' },
    });
    expect(updated).toEqual({ ...created, address: { ...created.address, id: 3 } });
    expect(seen.map((r) => `${r.method} ${r.url}`)).toEqual(['POST /api/customers', `PUT /api/customers/${MARIE.uuid}`]);
  });

  it('read the mobile through the service formatter, and the customer with its addresses together', async () => {
    startScriptedSdk((req) => (req.url.endsWith('/addresses') ? json(200, [{ name: 'A' }]) : json(200, { ...MARIE, mobile: '33612345678' })));
    expect((await getCustomer(MARIE.uuid)).mobile).toBe('+33 6 12 34 56 78');
    expect((await getCustomerWithAddresses(MARIE.uuid)).addresses).toEqual([{ name: 'A' }]);
  });

  it.each([
    ['getCustomer', () => getCustomer(undefined)],
    ['updateCustomer', () => updateCustomer('', new CustomerObj().toJSON(), null)],
    ['deleteCustomer', () => deleteCustomer(undefined)],
  ])('%s needs a uuid', async (_n, call) => {
    const seen = startScriptedSdk(() => json(200, {}));
    await expect(call()).rejects.toThrow('Customer UUID is required');
    expect(seen).toEqual([]);
  });
});
