import { beforeEach, describe, expect, it } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk } from '../../core/api/testing';
import { applyVinResult } from './applyVinResult';
import { useMechStore } from './useMechStore';
import { VehicleObj } from './VehicleObj';

beforeEach(() => setActivePinia(createPinia()));

const HONDA = { id: 474, name: 'Honda', source: 'SYSTEM' };
const CIVIC = { id: 1863, name: 'Civic', makeId: 474, source: 'SYSTEM' };

/** A catalogue with the given makes, and these models for every make. */
const catalogue = (makes: unknown[], models: unknown[]) =>
  startScriptedSdk((req) => (req.url === '/api/nhtsa/makes' ? json(200, makes) : json(200, models)));

describe('applying a decoded VIN', () => {
  it('puts the catalogue model with its make and the year on the vehicle', async () => {
    const seen = catalogue([HONDA], [{ ...CIVIC, name: 'Civic Hatchback' }, CIVIC].slice(1));
    const vehicle = VehicleObj.empty({ id: 1 });
    await applyVinResult(vehicle, { modelYear: '2019', model: { id: 1863, name: 'CIVIC', make: { id: 474, name: 'Honda' } } });
    expect([vehicle.model, vehicle.modelYear]).toEqual([{ id: 1863, name: 'Civic', make: { id: 474, name: 'Honda' } }, 2019]);
    expect(seen.map((r) => r.url)).toEqual(['/api/nhtsa/makes', '/api/nhtsa/474/models']);
  });

  it('adds a make and a model the catalogue lacks as SYSTEM entries, so they can be shown selected', async () => {
    catalogue([], [CIVIC]);
    const store = useMechStore();
    const vehicle = VehicleObj.empty({ id: 1 });
    await applyVinResult(vehicle, { modelYear: 2024, model: { id: 99001, name: '', make: { id: 9001, name: 'Rivet Motors' } } }, store);
    expect(store.makes).toEqual([{ id: 9001, name: 'Rivet Motors', source: 'SYSTEM' }]);
    expect(store.modelsOf(9001)).toEqual([CIVIC, { id: 99001, name: 'Model 99001', makeId: 9001, source: 'SYSTEM' }]);
    expect(vehicle.model).toEqual({ id: 99001, name: '', make: { id: 9001, name: 'Rivet Motors' } });
  });

  it('a VIN that names only the make, or nothing, leaves the model to be chosen', async () => {
    const seen = catalogue([HONDA], [CIVIC]);
    const store = useMechStore();
    const vehicle = VehicleObj.empty({ id: 1 });
    await applyVinResult(vehicle, { modelYear: 2019, model: { id: null, name: '', make: { id: 474, name: 'Honda' } } }, store);
    expect([vehicle.model, vehicle.modelYear]).toEqual([{ id: null, name: '', make: { id: 474, name: 'Honda' } }, 2019]);
    expect(store.modelsOf(474)).toEqual([CIVIC]);

    const other = VehicleObj.empty({ id: 1 });
    await applyVinResult(other, { modelYear: 2007, model: null }, store);
    expect([other.model, other.modelYear]).toEqual([null, 2007]);
    expect(seen.map((r) => r.url)).toEqual(['/api/nhtsa/makes', '/api/nhtsa/474/models']);
  });

  it('a catalogue failure leaves the vehicle as it was', async () => {
    startScriptedSdk(() => json(400, { message: 'ERR_VALIDATION', type: 'VALIDATION', source: 'CLIENT' }));
    const vehicle = VehicleObj.empty({ id: 1 });
    await expect(applyVinResult(vehicle, { modelYear: 2019, model: { id: 1863, name: 'Civic', make: { id: 474, name: 'Honda' } } })).rejects.toThrow();
    expect([vehicle.model, vehicle.modelYear, vehicle.isModified()]).toEqual([null, null, false]);
  });
});
