import { beforeEach, describe, expect, it } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk } from '../core/api/testing';
import type { FerrovexError } from '../core/api/FerrovexError';
import { create, getAll, getOne } from './workorderApi';

beforeEach(() => setActivePinia(createPinia()));

const JULIE = { fullname: 'Julie Côté', mobile: '5145551234' };

describe('work-order requests', () => {
  it.each([
    ['no status', { customer: JULIE, poNumber: null }, ['ERR_STATUSID_REQUIRED']],
    ['a status that is no number', { statusId: 'open', customer: JULIE, poNumber: null }, ['ERR_STATUSID_INVALID_TYPE_NUMBER']],
    ['a new customer without name or mobile', { statusId: 4, customer: { fullname: '', mobile: '' }, poNumber: null }, ['ERR_CUSTOMER_FULLNAME_REQUIRED', 'ERR_CUSTOMER_MOBILE_REQUIRED']],
    ['a new vehicle with too large a mileage', { statusId: 4, customer: { uuid: 'c-1' }, mech: { metric: { mileage_in: 1_000_000_000 } }, poNumber: null }, ['Mileage value is too large']],
  ])('refuses %s before sending anything', async (_name, body, codes) => {
    const seen = startScriptedSdk(() => json(201, {}));
    const error = (await create(body).catch((e) => e)) as FerrovexError;
    expect([error.type, (error.details as { message: string }[]).map((d) => d.message), seen.length]).toEqual(['VALIDATION', codes, 0]);
  });

  it('sends an existing customer by uuid and the vehicle type by its id', async () => {
    const seen = startScriptedSdk(() => json(201, { uuid: 'w-1', worksheetId: 12 }));
    await create({ statusId: 4, customer: { uuid: 'c-1' }, mech: { uuid: 'v-1', type: { id: 2, name: 'Truck' } }, poNumber: 'A-1', technician: null });
    expect(JSON.parse(seen[0].body!)).toEqual({ statusId: 4, customer: { uuid: 'c-1' }, mech: { uuid: 'v-1', type: 2 }, poNumber: 'A-1', technician: null });
  });

  it('asks for a page with its sort and filters, and keeps only the fields of a work order', async () => {
    const item = { uuid: 'w-1', worksheetId: 7, statusId: 4, order: 0, poNumber: null, dueAt: null, accountId: 3, mechId: 8, entries: [{ name: 'Brakes', content: null }] };
    const seen = startScriptedSdk((req) => json(200, req.url.includes('?') ? { items: [item], total: 1, page: 1, limit: 30, totalPages: 1 } : item));
    const page = await getAll([{ field: 'status', operator: 'IS', value: ['Open', 'Waiting'] }], 1, 30, 'updatedAt', 'desc');
    expect(seen[0].url).toBe('/api/worksheets?page=1&limit=30&sort=updatedAt&order=desc&status=IS=Open,Waiting');
    expect(page.items[0]).not.toHaveProperty('accountId');
    expect(page.items[0].entries).toEqual([{ name: 'Brakes', content: null }]);
    const one = await getOne('w-1');
    expect([one.worksheetId, 'entries' in one, 'mechId' in one]).toEqual([7, false, false]);
  });
});
