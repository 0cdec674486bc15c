// The work-order drawer's form: customer, vehicle, technician, status, due date and external
// reference, each change written straight into the work order it edits. Choosing another customer
// brings that customer's vehicles; a load overtaken by a later one is dropped.
import { ref, shallowRef } from 'vue';
import { CustomerObj } from '../customers/CustomerObj';
import { VehicleObj } from '../customers/vehicles/VehicleObj';
import { getAllMechs } from '../customers/vehicles/vehicleService';
import type { UserObj } from '../users/UserObj';
import { WorkorderObj } from './WorkorderObj';
import { defaultStatus, type StatusCatalogue } from './statusService';

export function useWorksheetForm() {
  const workorder = shallowRef(new WorkorderObj());
  const customer = shallowRef(new CustomerObj());
  const vehicle = shallowRef<VehicleObj | null>(null);
  /** The customer's vehicles, as last loaded. */
  const vehicles = shallowRef<VehicleObj[]>([]);
  const technician = shallowRef<UserObj | null>(null);
  const statusId = ref<number | null>(null);
  const dueAt = ref<string | null>(null);
  const poNumber = ref('');
  /** Changes each time the vehicle or the list is replaced from here: the vehicle form starts over from them. */
  const vehicleRound = ref(0);
  /** The customer whose vehicles are shown. */
  let shownCustomer: string | undefined;
  let pending: AbortController | null = null;

  /** The customer's vehicles; none when the load fails; null when a later load overtook it. */
  async function loadVehicles(uuid: string): Promise<VehicleObj[] | null> {
    pending?.abort();
    const mine = new AbortController();
    pending = mine;
    const list = await getAllMechs(uuid, mine.signal).catch(() => []);
    if (mine.signal.aborted) return null;
    pending = null;
    return list;
  }

  function updateVehicle(next: VehicleObj | null): void {
    vehicle.value = next;
    if (next) workorder.value.setVehicle(next);
  }

  function updateTechnician(next: UserObj | null): void {
    technician.value = next;
    workorder.value.setTechnician(next);
  }

  function updateStatus(id: number | string | null | undefined): void {
    statusId.value = id === null || id === undefined || id === '' ? null : Number(id);
    workorder.value.statusId = statusId.value;
  }

  function updateDueAt(value: string | null | undefined): void {
    dueAt.value = value || null;
    workorder.value.dueAt = dueAt.value;
  }

  function updatePONumber(value: string | null | undefined): void {
    poNumber.value = value ?? '';
    workorder.value.poNumber = poNumber.value || null;
  }

  /**
   * Shows the customer's vehicles and selects one: the current vehicle when it is a saved one, else
   * the customer's first, else the current (unsaved or none).
   */
  async function showVehiclesOf(uuid: string | undefined, current: VehicleObj | null): Promise<void> {
    const list = uuid ? await loadVehicles(uuid) : [];
    if (list === null) return;
    vehicles.value = list;
    const selected = current?.uuid ? (list.find((v) => v.uuid === current.uuid) ?? current) : (list[0] ?? current);
    vehicle.value = selected;
    if (selected) workorder.value.setVehicle(selected);
    vehicleRound.value++;
  }

  /**
   * Another customer: the vehicle is cleared (an empty one of the same type takes its place) and the
   * customer's first vehicle is chosen. The same customer again keeps the vehicle.
   */
  async function updateCustomer(next: CustomerObj): Promise<void> {
    customer.value = next;
    workorder.value.setCustomer(next);
    if (next.uuid === shownCustomer) return;
    shownCustomer = next.uuid;
    const blank = VehicleObj.empty(vehicle.value?.type);
    updateVehicle(blank);
    vehicles.value = [];
    vehicleRound.value++;
    await showVehiclesOf(next.uuid, blank);
  }

  /** The form of a work order (a new one when none is given), its customer's vehicles loading. */
  function reset(given?: WorkorderObj | null): Promise<void> {
    const record = given ?? new WorkorderObj();
    workorder.value = record;
    customer.value = record.getCustomer() ?? record.setCustomer(new CustomerObj({ fullname: '', mobile: '', email: null }));
    technician.value = record.getTechnician() ?? null;
    statusId.value = record.statusId ?? null;
    dueAt.value = record.dueAt ?? null;
    poNumber.value = record.poNumber ?? '';
    shownCustomer = customer.value.uuid;
    const own = record.getVehicle();
    vehicle.value = own?.uuid ? own : null;
    vehicles.value = [];
    vehicleRound.value++;
    return showVehiclesOf(shownCustomer, vehicle.value);
  }

  /** A new work order takes the catalogue's default status (else keeps its own); a saved one keeps its status. */
  function applyCatalogue(catalogue: StatusCatalogue | null | undefined): void {
    if (workorder.value.uuid || !catalogue || !Object.keys(catalogue).length) return;
    updateStatus(defaultStatus(catalogue)?.id ?? workorder.value.statusId);
  }

  /** Saves the work order: an update when it has a uuid, else a creation. */
  async function submit(): Promise<WorkorderObj> {
    const record = workorder.value;
    if (record.uuid) await record.update();
    else await record.create();
    return record;
  }

  return {
    workorder, customer, vehicle, vehicles, technician, statusId, dueAt, poNumber, vehicleRound,
    updateCustomer, updateVehicle, updateTechnician, updateStatus, updateDueAt, updatePONumber, reset, applyCatalogue, submit,
  };
}
