import { describe, expect, it } from 'vitest';
import { createActor, fromPromise, waitFor } from 'xstate';
import { vehicleFormMachine, type VehicleFormEvent, type VehicleFormInput } from './vehicleFormMachine';
import { VehicleObj, type EquipmentType } from './VehicleObj';

const CAR: EquipmentType = { id: 1, name: 'Car', fields: [{ id: 1, purpose: 'SERIAL_NUMBER' }] };
const TRACTOR: EquipmentType = { id: 2, name: 'Tractor', fields: [] };
const civic = new VehicleObj({ uuid: 'v-civic', modelYear: 2019, type: CAR });
const f150 = new VehicleObj({ uuid: 'v-f150', modelYear: 2013, type: CAR });

/** The machine with equipment types answered by `load` (counting its calls). */
function start(input: VehicleFormInput, load: () => Promise<EquipmentType[]> = async () => [CAR, TRACTOR]) {
  const calls = { count: 0 };
  const machine = vehicleFormMachine.provide({
    actors: { loadEquipmentTypes: fromPromise(() => (calls.count++, load())) },
  });
  const actor = createActor(machine, { input }).start();
  return { actor, calls, state: () => actor.getSnapshot() };
}

const settled = (actor: ReturnType<typeof start>['actor']) =>
  waitFor(actor, (s) => !s.matches({ creating: 'loadingEquipmentTypes' }));

describe('vehicle form: where it starts', () => {
  it.each<[string, VehicleFormInput, unknown, string | undefined]>([
    ['a saved vehicle', { vehicle: civic, vehicles: [f150] }, 'editing', 'v-civic'],
    ['a new vehicle', { vehicle: new VehicleObj({ serialNumber: 'X' }), vehicles: [civic] }, { creating: 'ready' }, undefined],
    ['no vehicle, a customer with vehicles', { vehicles: [f150, civic] }, 'selecting', 'v-f150'],
    ['no vehicle, a customer without any', { vehicles: [] }, { creating: 'ready' }, undefined],
  ])('given %s → %j', async (_given, input, state, uuid) => {
    const { actor } = start(input);
    const snapshot = await settled(actor);
    expect(snapshot.matches(state as never)).toBe(true);
    expect(snapshot.context.vehicle?.uuid).toBe(uuid);
  });

  it('keeps a given unsaved vehicle without asking for the types; a new one gets the first type', async () => {
    const given = new VehicleObj({ serialNumber: '2HGFC2F56KH512345' });
    const kept = start({ vehicle: given, vehicles: [] });
    expect(kept.calls.count).toBe(0);
    expect(kept.state().context.vehicle).toBe(given);

    const made = start({ vehicles: [] });
    const snapshot = await settled(made.actor);
    expect(made.calls.count).toBe(1);
    expect(snapshot.context.vehicle?.toJSON()).toEqual({ serialNumber: '', modelYear: null, model: null, fieldValues: [], type: CAR });
  });
});

describe('vehicle form: moving between states', () => {
  type Step = [VehicleFormEvent, unknown];
  it.each<[string, VehicleFormInput, Step[]]>([
    [
      'select, edit, then create and cancel back',
      { vehicles: [civic, f150] },
      [
        [{ type: 'SELECT_VEHICLE', vehicle: f150 }, 'editing'],
        [{ type: 'SELECT_VEHICLE', vehicle: civic }, 'editing'],
        [{ type: 'START_CREATE' }, { creating: 'ready' }],
        [{ type: 'SUBMIT' }, 'idle'],
        [{ type: 'START_SELECT' }, 'selecting'],
        [{ type: 'START_CREATE' }, { creating: 'ready' }],
        [{ type: 'CANCEL' }, 'selecting'],
      ],
    ],
    [
      'editing: cancel and select both go back to the list',
      { vehicle: civic, vehicles: [f150, civic] },
      [
        [{ type: 'CANCEL' }, 'selecting'],
        [{ type: 'SELECT_VEHICLE', vehicle: civic }, 'editing'],
        [{ type: 'START_SELECT' }, 'selecting'],
        [{ type: 'SUBMIT' }, 'selecting'],
      ],
    ],
    [
      'a customer without vehicles: cancel rests, selecting is refused',
      { vehicles: [] },
      [
        [{ type: 'START_SELECT' }, { creating: 'ready' }],
        [{ type: 'CANCEL' }, 'idle'],
        [{ type: 'START_SELECT' }, 'idle'],
        [{ type: 'START_CREATE' }, { creating: 'ready' }],
        [{ type: 'SET_VEHICLES', vehicles: [f150] }, { creating: 'ready' }],
        [{ type: 'CANCEL' }, 'selecting'],
      ],
    ],
  ])('%s', async (_name, input, steps) => {
    const { actor } = start(input);
    await settled(actor);
    for (const [event, expected] of steps) {
      actor.send(event);
      const snapshot = await settled(actor);
      expect(snapshot.matches(expected as never), `${event.type} → ${JSON.stringify(snapshot.value)}`).toBe(true);
    }
  });

  it('entering the list selects its first vehicle; UPDATE_VEHICLE replaces the current one anywhere', async () => {
    const { actor, state } = start({ vehicle: civic, vehicles: [f150, civic] });
    actor.send({ type: 'CANCEL' });
    expect(state().context.vehicle).toBe(f150);
    const edited = new VehicleObj({ uuid: 'v-f150', modelYear: 2014 });
    actor.send({ type: 'UPDATE_VEHICLE', vehicle: edited });
    expect([state().value, state().context.vehicle]).toEqual(['selecting', edited]);
  });

  it('types fail to load: the error is kept, and Retry asks again', async () => {
    let fail = true;
    const { actor, calls, state } = start({ vehicles: [] }, async () => {
      if (fail) throw new Error('Failed to fetch equipment types: offline');
      return [TRACTOR];
    });
    await settled(actor);
    expect(state().matches({ creating: 'error' })).toBe(true);
    expect(state().context.error).toBe('Failed to fetch equipment types: offline');
    fail = false;
    actor.send({ type: 'RETRY' });
    await settled(actor);
    expect(state().matches({ creating: 'ready' })).toBe(true);
    expect([calls.count, state().context.error, state().context.vehicle?.type]).toEqual([2, null, TRACTOR]);
  });

  it('types are read once: creating again makes a new vehicle from the known types', async () => {
    const { actor, calls, state } = start({ vehicles: [civic] });
    actor.send({ type: 'START_CREATE' });
    await settled(actor);
    const first = state().context.vehicle;
    actor.send({ type: 'CANCEL' });
    actor.send({ type: 'START_CREATE' });
    expect(calls.count).toBe(1);
    expect(state().context.vehicle).not.toBe(first);
    expect(state().context.vehicle?.uuid).toBeUndefined();
  });
});
