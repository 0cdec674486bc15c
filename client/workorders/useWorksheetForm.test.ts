import { beforeEach, describe, expect, it } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk, type SeenRequest } from '../core/api/testing';
import { CustomerObj } from '../customers/CustomerObj';
import { VehicleObj } from '../customers/vehicles/VehicleObj';
import { WorkorderObj } from './WorkorderObj';
import { useWorksheetForm } from './useWorksheetForm';

beforeEach(() => setActivePinia(createPinia()));

const CAR = { id: 1, name: 'Car', fields: [{ id: 5, purpose: 'MILEAGE' as const }] };
const MARIE = { uuid: 'c-marie', fullname: 'Marie Tremblay', mobile: '4185550199', email: null };
const PAUL = { uuid: 'c-paul', fullname: 'Paul Roy', mobile: '5145550000', email: null };
const vehicle = (uuid: string, owner: typeof MARIE, model: string) => ({
  uuid, serialNumber: `VIN-${uuid}`, modelYear: 2019, model: { id: 9, name: model, make: { id: 3, name: 'Honda' } }, type: CAR, fieldValues: [], customer: owner,
});
const VEHICLES: Record<string, unknown[]> = {
  [MARIE.uuid]: [vehicle('v-civic', MARIE, 'Civic'), vehicle('v-crv', MARIE, 'CR-V')],
  [PAUL.uuid]: [vehicle('v-fit', PAUL, 'Fit'), vehicle('v-accord', PAUL, 'Accord')],
};

/** A server that lists each customer's vehicles; `hold` keeps a customer's answer until released. */
function server(hold: Record<string, Promise<void>> = {}) {
  return startScriptedSdk(async (req: SeenRequest) => {
    const customer = req.url.match(/\/customers\/([^/]+)\/mech/)?.[1];
    if (customer) {
      await hold[customer];
      return json(200, { items: VEHICLES[customer] ?? [] });
    }
    if (req.method === 'POST' && req.url === '/api/worksheets') return json(201, { uuid: 'w-1', worksheetId: 1001, statusId: 4, order: 0 });
    return json(404, { message: 'ERR_NOT_FOUND', type: 'NOT_FOUND', source: 'INTERNAL' });
  });
}

const uuids = (list: VehicleObj[]) => list.map((v) => v.uuid);

describe('work-order form', () => {
  it('another customer clears the vehicle and preselects their first one; the same customer again keeps the choice', async () => {
    server();
    const form = useWorksheetForm();
    await form.reset(new WorkorderObj({ statusId: 1, mech: vehicle('v-crv', MARIE, 'CR-V') }));
    expect([form.vehicle.value?.uuid, uuids(form.vehicles.value)]).toEqual(['v-crv', ['v-civic', 'v-crv']]);

    await form.updateCustomer(new CustomerObj(PAUL));
    expect([form.vehicle.value?.uuid, uuids(form.vehicles.value), form.workorder.value.getVehicle().uuid]).toEqual(['v-fit', ['v-fit', 'v-accord'], 'v-fit']);

    form.updateVehicle(form.vehicles.value[1]);
    await form.updateCustomer(new CustomerObj({ ...PAUL, fullname: 'Paul Roy fils' }));
    expect([form.vehicle.value?.uuid, form.workorder.value.getCustomer()?.fullname]).toEqual(['v-accord', 'Paul Roy fils']);

    // A customer typed in has no vehicles: an empty one of the same type takes the place of the old.
    await form.updateCustomer(new CustomerObj({ fullname: 'Julie Côté', mobile: '5145551234' }));
    expect([form.vehicle.value?.uuid, form.vehicle.value?.type, form.vehicles.value]).toEqual([undefined, CAR, []]);
  });

  it('drops a vehicle list that answers after the list of a customer chosen later', async () => {
    let release!: () => void;
    server({ [MARIE.uuid]: new Promise<void>((resolve) => (release = resolve)) });
    const form = useWorksheetForm();
    await form.reset(null);
    const slow = form.updateCustomer(new CustomerObj(MARIE));
    await form.updateCustomer(new CustomerObj(PAUL));
    release();
    await slow;
    expect([form.vehicle.value?.uuid, uuids(form.vehicles.value)]).toEqual(['v-fit', ['v-fit', 'v-accord']]);
  });

  it.each([
    ['a new work order takes the default status over its own', {}, 4],
    ['a new work order without a default keeps its own', { noDefault: true }, 7],
    ['a saved work order keeps its status', { uuid: 'w-9' }, 7],
  ])('%s', (_name, { uuid, noDefault }: { uuid?: string; noDefault?: boolean }, expected) => {
    const form = useWorksheetForm();
    void form.reset(new WorkorderObj({ uuid, statusId: 7 }));
    form.applyCatalogue({
      TODO: [{ id: 3, name: 'Open', group: 'TODO', isDefault: false }, { id: 4, name: 'New', group: 'TODO', isDefault: !noDefault }],
      DONE: [{ id: 7, name: 'Done', group: 'DONE', isDefault: false }],
    });
    expect([form.statusId.value, form.workorder.value.statusId]).toEqual([expected, expected]);
  });

  it('creates with a new customer and vehicle: an empty reference and VIN go as null, the field list stays home', async () => {
    const seen = server();
    const form = useWorksheetForm();
    await form.reset(null);
    form.updateStatus('4');
    await form.updateCustomer(new CustomerObj({ fullname: 'Julie Côté', mobile: '5145551234', email: null }));
    form.updateVehicle(new VehicleObj({ serialNumber: '', modelYear: null, model: null, type: CAR, fieldValues: [], fields: CAR.fields }));
    form.updatePONumber('PO-12');
    form.updatePONumber('');
    form.updateDueAt('2026-12-24');

    const saved = await form.submit();
    const body = JSON.parse(seen.at(-1)!.body!);
    expect(body).toMatchObject({ statusId: 4, poNumber: null, dueAt: '2026-12-24', technician: null, customer: { fullname: 'Julie Côté' } });
    expect(body.mech).toMatchObject({ serialNumber: null, type: 1 });
    expect(body.mech).not.toHaveProperty('fields');
    expect(body.customer).not.toHaveProperty('uuid');
    expect([saved.uuid, saved.worksheetId, saved.isModified()]).toEqual(['w-1', 1001, false]);
  });

  it('saves a saved work order with the whole editable set, its vehicle typed by id and name only', async () => {
    const seen = startScriptedSdk(() => json(200, {}));
    const form = useWorksheetForm();
    await form.reset(new WorkorderObj({ uuid: 'w-9', worksheetId: 12, statusId: 3, poNumber: 'A-1', dueAt: null, archivedAt: null, mech: { ...vehicle('v-crv', MARIE, 'CR-V'), serialNumber: '', fields: CAR.fields } }));
    form.updatePONumber('');
    await form.submit();
    expect(seen.at(-1)).toMatchObject({ method: 'PUT', url: '/api/worksheets/w-9' });
    const body = JSON.parse(seen.at(-1)!.body!);
    expect(Object.keys(body).sort()).toEqual(['archivedAt', 'customer', 'dueAt', 'mech', 'poNumber', 'statusId', 'technician']);
    expect([body.poNumber, body.customer.uuid, body.mech.uuid, body.mech.serialNumber, body.mech.type, 'fields' in body.mech]).toEqual([null, 'c-marie', 'v-crv', null, { id: 1, name: 'Car' }, false]);
  });
});
