import { beforeEach, describe, expect, it } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk } from '../../core/api/testing';
import { VehicleObj } from './VehicleObj';
import { CustomerObj } from '../CustomerObj';

beforeEach(() => setActivePinia(createPinia()));

type Loose = VehicleObj & Record<string, unknown>;

/** A vehicle as the server answers it: field values nested under their field, the owner inside. */
const SAVED = {
  id: 1,
  uuid: '0190a0b2-2222-7000-8000-000000000001',
  serialNumber: '2HGFC2F56KH512345',
  modelYear: 2019,
  model: { id: 1863, name: 'Civic', make: { id: 474, name: 'Honda' } },
  type: { id: 1, name: 'Car' },
  fieldValues: [{ id: 9, field: { id: 3, purpose: 'MILEAGE', name: null }, value: '12000' }],
  metric: { license: 'ABC 123', mileage_in: 12000 },
  customer: { uuid: 'c-1', fullname: 'Marie Tremblay', mobile: '4185550199' },
};

describe('VehicleObj', () => {
  it('flattens the server field values, keeps its owner as a customer record, and starts clean', () => {
    const vehicle = new VehicleObj(SAVED) as Loose;
    expect(vehicle.fieldValues).toEqual([{ id: 9, equipmentFieldId: 3, value: '12000', purpose: 'MILEAGE', name: null }]);
    expect(vehicle.getRelatedObj('customer')).toBeInstanceOf(CustomerObj);
    expect([vehicle.name, vehicle.isModifiedDeep()]).toEqual(['2019 Honda Civic', false]);
    expect(new VehicleObj({}).type).toEqual({});
  });

  it('reads and writes the measured values inside metric, creating it when needed', () => {
    const vehicle = new VehicleObj({ metric: null }) as Loose;
    vehicle.mileage_in = 84250;
    vehicle.license = 'XYZ 987';
    expect([vehicle.metric, vehicle.mileage_in, vehicle.engineHours, vehicle.isModified()]).toEqual([{ mileage_in: 84250, license: 'XYZ 987' }, 84250, undefined, true]);
  });

  it('sets a field value in place, or adds it with its purpose', () => {
    const vehicle = new VehicleObj(SAVED);
    vehicle.setFieldValue({ id: 3, purpose: 'MILEAGE' }, 13000);
    vehicle.setFieldValue({ id: 4, purpose: 'REGISTRATION' }, 'ABC 123');
    expect(vehicle.fieldValues).toEqual([
      { id: 9, equipmentFieldId: 3, value: 13000, purpose: 'MILEAGE', name: null },
      { equipmentFieldId: 4, value: 'ABC 123', purpose: 'REGISTRATION' },
    ]);
  });

  it('creates under the customer, takes the answer (with its owner) and rebases; updates without the customer', async () => {
    const seen = startScriptedSdk((req) => json(req.method === 'POST' ? 201 : 200, SAVED));
    const vehicle = VehicleObj.empty({ id: 1, name: 'Car' }) as Loose;
    vehicle.serialNumber = '2hgfc2f56kh512345';
    await vehicle.create('c-1');
    expect(JSON.parse(seen[0].body!)).toEqual({
      mech: { customerUuid: 'c-1', serialNumber: '2hgfc2f56kh512345', modelYear: null, model: null, fieldValues: [], type: { id: 1, name: 'Car' } },
    });
    expect([vehicle.uuid, vehicle.serialNumber, vehicle.isModifiedDeep()]).toEqual([SAVED.uuid, '2HGFC2F56KH512345', false]);
    expect((vehicle.getRelatedObj('customer') as CustomerObj & { fullname: string }).fullname).toBe('Marie Tremblay');

    vehicle.modelYear = 2020;
    await vehicle.update();
    expect(seen[1]).toMatchObject({ method: 'PUT', url: `/api/mechs/${SAVED.uuid}` });
    expect(Object.keys(JSON.parse(seen[1].body!).mech)).toEqual(['serialNumber', 'modelYear', 'model', 'metric', 'fieldValues', 'type']);
  });

  it('refuses to delete a vehicle never saved', async () => {
    const seen = startScriptedSdk(() => json(204, undefined));
    await expect(new VehicleObj({}).delete()).rejects.toThrow('Cannont delete vehicle: no UUID provided');
    await new VehicleObj(SAVED).delete();
    expect(seen.map((r) => `${r.method} ${r.url}`)).toEqual([`DELETE /api/mechs/${SAVED.uuid}`]);
  });
});
