import { defineStore } from 'pinia';
import { ref } from 'vue';
import { getEquipmentTypes, getMakes, getModels, type Make, type Model } from './vehicleService';
import type { EquipmentType } from './VehicleObj';

/** The make/model catalogue as the vehicle forms know it, and the workspace's equipment types. */
export const useMechStore = defineStore('mech', () => {
  /** Every make, as last read in full. */
  const makes = ref<Make[]>([]);
  /** The models of each make read so far. */
  const models = ref<Record<number, Model[]>>({});
  const equipmentTypes = ref<EquipmentType[] | null>(null);

  async function reloadMakes(): Promise<Make[]> {
    makes.value = await getMakes();
    return makes.value;
  }

  /** Adds a make the catalogue does not list (a decoded VIN may name one). */
  function ensureMake(make: Make): void {
    if (!makes.value.some((m) => m.id === make.id)) makes.value = [...makes.value, make];
  }

  async function loadModels(makeId: number): Promise<Model[]> {
    const list = await getModels(makeId);
    models.value = { ...models.value, [makeId]: list };
    return list;
  }

  const modelsOf = (makeId: number | null | undefined): Model[] => (makeId === null || makeId === undefined ? [] : (models.value[makeId] ?? []));

  /** Adds a model the make's list does not hold, so that it can be shown selected. */
  function ensureModel(model: Model): void {
    const list = modelsOf(model.makeId);
    if (!list.some((m) => m.id === model.id)) models.value = { ...models.value, [model.makeId]: [...list, model] };
  }

  async function loadEquipmentTypes(): Promise<EquipmentType[]> {
    equipmentTypes.value = await getEquipmentTypes();
    return equipmentTypes.value;
  }

  return { makes, models, equipmentTypes, reloadMakes, ensureMake, loadModels, modelsOf, ensureModel, loadEquipmentTypes };
});
