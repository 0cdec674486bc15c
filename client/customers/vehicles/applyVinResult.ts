import { useMechStore } from './useMechStore';
import type { VinResult } from './vehicleService';
import type { VehicleObj } from './VehicleObj';

/**
 * Puts a decoded VIN's make, model and year on the vehicle. The make and model are added to the
 * catalogue lists when they are missing there, so that the pickers can show them selected.
 */
export async function applyVinResult(vehicle: VehicleObj, result: VinResult, store = useMechStore()): Promise<void> {
  const decoded = result.model;
  if (decoded?.make) {
    const make = { id: decoded.make.id, name: decoded.make.name };
    const makes = await store.reloadMakes();
    if (!makes.some((m) => m.id === make.id)) store.ensureMake({ ...make, source: 'SYSTEM' });
    const models = await store.loadModels(make.id);
    if (decoded.id === null) {
      // The VIN names the make only: the model stays to be chosen.
      vehicle.model = { id: null, name: '', make };
    } else {
      const known = models.find((m) => m.id === decoded.id);
      if (!known) store.ensureModel({ id: decoded.id, name: decoded.name || `Model ${decoded.id}`, makeId: make.id, source: 'SYSTEM' });
      vehicle.model = { id: decoded.id, name: known?.name ?? decoded.name, make };
    }
  }
  vehicle.modelYear = result.modelYear === null || result.modelYear === undefined ? null : Number(result.modelYear);
}
