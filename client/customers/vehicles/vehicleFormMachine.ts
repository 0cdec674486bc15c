// The vehicle form's states: choosing one of the customer's vehicles, editing one, or creating one
// (after the equipment types are known, since a new vehicle takes the first type).
import { assign, fromPromise, setup } from 'xstate';
import { getEquipmentTypes } from './vehicleService';
import { VehicleObj, type EquipmentType } from './VehicleObj';

export interface VehicleFormContext {
  vehicle: VehicleObj | null;
  vehicles: VehicleObj[];
  equipmentTypes: EquipmentType[] | null;
  error: string | null;
}

export interface VehicleFormInput {
  vehicle?: VehicleObj | null;
  vehicles?: VehicleObj[];
  equipmentTypes?: EquipmentType[] | null;
}

export type VehicleFormEvent =
  | { type: 'SELECT_VEHICLE'; vehicle: VehicleObj }
  | { type: 'START_CREATE' }
  | { type: 'START_SELECT' }
  | { type: 'CANCEL' }
  | { type: 'SUBMIT' }
  | { type: 'RETRY' }
  | { type: 'SET_VEHICLES'; vehicles: VehicleObj[] }
  | { type: 'UPDATE_VEHICLE'; vehicle: VehicleObj };

const errorText = (error: unknown): string => (error instanceof Error ? error.message : String(error));

export const vehicleFormMachine = setup({
  types: {} as { context: VehicleFormContext; events: VehicleFormEvent; input: VehicleFormInput },
  actors: {
    loadEquipmentTypes: fromPromise<EquipmentType[]>(() => getEquipmentTypes()),
  },
  guards: {
    givenSavedVehicle: ({ context }) => !!context.vehicle?.uuid,
    givenVehicle: ({ context }) => !!context.vehicle,
    hasVehicles: ({ context }) => context.vehicles.length > 0,
    unsavedVehicle: ({ context }) => !!context.vehicle && !context.vehicle.uuid,
    typesLoaded: ({ context }) => context.equipmentTypes !== null,
  },
  actions: {
    selectFirst: assign({ vehicle: ({ context }) => context.vehicles[0] ?? context.vehicle }),
    newVehicle: assign({ vehicle: ({ context }) => VehicleObj.empty(context.equipmentTypes?.[0]) }),
  },
}).createMachine({
  id: 'vehicleForm',
  context: ({ input }) => ({
    vehicle: input.vehicle ?? null,
    vehicles: input.vehicles ?? [],
    equipmentTypes: input.equipmentTypes ?? null,
    error: null,
  }),
  initial: 'initializing',
  on: {
    SET_VEHICLES: { actions: assign({ vehicles: ({ event }) => event.vehicles }) },
    UPDATE_VEHICLE: { actions: assign({ vehicle: ({ event }) => event.vehicle }) },
  },
  states: {
    initializing: {
      always: [
        { guard: 'givenSavedVehicle', target: 'editing' },
        { guard: 'givenVehicle', target: 'creating' },
        { guard: 'hasVehicles', target: 'selecting' },
        { target: 'creating' },
      ],
    },
    selecting: {
      entry: 'selectFirst',
      on: {
        SELECT_VEHICLE: { target: 'editing', actions: assign({ vehicle: ({ event }) => event.vehicle }) },
        START_CREATE: 'creating',
      },
    },
    editing: {
      on: {
        SELECT_VEHICLE: { actions: assign({ vehicle: ({ event }) => event.vehicle }) },
        CANCEL: 'selecting',
        START_SELECT: 'selecting',
        START_CREATE: 'creating',
        SUBMIT: 'idle',
      },
    },
    creating: {
      initial: 'checkingEquipmentTypes',
      on: {
        CANCEL: [{ guard: 'hasVehicles', target: 'selecting' }, { target: 'idle' }],
        START_SELECT: { guard: 'hasVehicles', target: 'selecting' },
      },
      states: {
        checkingEquipmentTypes: {
          always: [
            { guard: 'unsavedVehicle', target: 'ready' },
            { guard: 'typesLoaded', target: 'ready', actions: 'newVehicle' },
            { target: 'loadingEquipmentTypes' },
          ],
        },
        loadingEquipmentTypes: {
          entry: assign({ error: null }),
          invoke: {
            src: 'loadEquipmentTypes',
            onDone: { target: 'ready', actions: [assign({ equipmentTypes: ({ event }) => event.output }), 'newVehicle'] },
            onError: { target: 'error', actions: assign({ error: ({ event }) => errorText(event.error) }) },
          },
        },
        ready: {
          on: { SUBMIT: '#vehicleForm.idle' },
        },
        error: {
          on: { RETRY: 'loadingEquipmentTypes' },
        },
      },
    },
    idle: {
      on: {
        START_CREATE: 'creating',
        START_SELECT: { guard: 'hasVehicles', target: 'selecting' },
      },
    },
  },
});
