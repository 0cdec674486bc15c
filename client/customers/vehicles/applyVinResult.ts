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
    const makes = await store.reloadMakes();
    if (!makes.some((m) => m.id === decoded.make.id)) store.ensureMake({ ...decoded.make, source: 'SYSTEM' });
    const models = await store.loadModels(decoded.make.id);
    const known = models.find((m) => m.id === decoded.id);
    if (!known) store.ensureModel({ id: decoded.id, name: decoded.name || `Model ${decoded.id}`, makeId: decoded.make.id, source: 'SYSTEM' });
    vehicle.model = { id: decoded.id, name: known?.name ?? decoded.name, make: { id: decoded.make.id, name: decoded.make.name } };
  }
  vehicle.modelYear = result.modelYear === null || result.modelYear === undefined ? null : Number(result.modelYear);
}
