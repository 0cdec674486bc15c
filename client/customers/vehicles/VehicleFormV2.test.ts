import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { defineComponent, h, ref } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk, type SeenRequest } from '../../core/api/testing';
import { mountWithPlugins, startTranslations } from '../../core/testing';
import VehicleFormV2, { type ScannedVin } from './VehicleFormV2.vue';
import VehicleDrawer from './VehicleDrawer.vue';
import { VehicleObj, type EquipmentField, type EquipmentType } from './VehicleObj';

beforeAll(() => startTranslations());
beforeEach(() => setActivePinia(createPinia()));
afterEach(() => void (document.body.innerHTML = ''));

const FIELDS: EquipmentField[] = [
  { id: 1, purpose: 'SERIAL_NUMBER' },
  { id: 2, purpose: 'MAKE_MODEL_YEAR' },
  { id: 3, purpose: 'MILEAGE' },
];
const CAR: EquipmentType = { id: 1, name: 'Car', fields: FIELDS };
const CIVIC = { modelYear: 2019, model: { id: 1863, name: 'Civic', make: { id: 474, name: 'Honda' } } };
const INVALID = { message: 'ERR_VIN_INVALID', type: 'VALIDATION', source: 'CLIENT', details: [{ field: 'vin', message: 'ERR_VIN_INVALID' }] };

function server(req: SeenRequest): Response {
  const path = req.url.split('?')[0];
  if (path === '/api/equipments') return json(200, [CAR]);
  if (path === '/api/equipments/1') return json(200, FIELDS);
  if (path === '/api/vin/2HGFC2F56KH512345') return json(200, CIVIC);
  if (path.startsWith('/api/vin/')) return json(400, INVALID);
  if (path === '/api/nhtsa/makes') return json(200, [{ id: 474, name: 'Honda', source: 'SYSTEM' }]);
  if (path === '/api/nhtsa/474/models') return json(200, [{ id: 1863, name: 'Civic', makeId: 474, source: 'SYSTEM' }]);
  if (path === '/api/mechs') return json(400, { message: 'ERR_VALIDATION', type: 'VALIDATION', source: 'CLIENT', details: [{ field: 'metric.mileage_in', message: 'Mileage value is too large' }] });
  return json(404, { message: 'NOT_FOUND', type: 'NOT_FOUND', source: 'CLIENT' });
}

const saved = (uuid: string, year: number) => new VehicleObj({ uuid, modelYear: year, model: CIVIC.model, type: CAR, serialNumber: `VIN-${uuid}` });

async function vehicleForm(props: Record<string, unknown>) {
  const seen = startScriptedSdk(server);
  const events: [string, VehicleObj][] = [];
  const scan = ref<ScannedVin | null>(null);
  const wrapper = mountWithPlugins(
    defineComponent({
      setup: () => () =>
        h(VehicleFormV2, { ...props, scanResult: scan.value, onChange: (v: VehicleObj) => events.push(['change', v]), onReady: (v: VehicleObj) => events.push(['ready', v]) }),
    }),
  );
  await flushPromises();
  const paste = async (vin: string) => {
    await wrapper.find('[data-testid="vin-input"] input').trigger('paste', { clipboardData: { getData: () => vin } });
    await flushPromises();
  };
  return { seen, events, scan, wrapper, paste };
}

describe('vehicle form', () => {
  it('a customer with vehicles: the first is selected and reported ready once; only its other fields show', async () => {
    const f = await vehicleForm({ vehicles: [saved('a', 2019), saved('b', 2013)] });
    expect(f.events.filter(([kind]) => kind === 'ready').map(([, v]) => v.uuid)).toEqual(['a']);
    expect(f.wrapper.find('label[for="vehicle-choice"]').text()).toBe('Vehicles');
    expect(f.wrapper.find('[data-testid="vin-input"]').exists()).toBe(false);
    expect(f.wrapper.find('[data-testid="make-model-year"]').exists()).toBe(false);
    expect(f.wrapper.find('label[for="vehicle-field-3"]').text()).toBe('Mileage');
    expect(f.wrapper.findAll('header button').map((b) => b.text())).toEqual(['New vehicle']);
  });

  it('a new vehicle takes the first type; a complete VIN is decoded onto it, a wrong one shows why and stays', async () => {
    const f = await vehicleForm({ vehicles: [] });
    const vehicle = f.events.at(-1)![1];
    expect(vehicle.type).toEqual(CAR);
    await f.paste('1HGCM82633A00435X');
    expect(f.wrapper.find('[data-testid="form-error"]').text()).toContain('The VIN (Vehicle Identification Number) is invalid or incomplete.');
    expect([vehicle.serialNumber, vehicle.model]).toEqual(['1HGCM82633A00435X', null]);

    await f.paste('2HGFC2F56KH512345');
    expect(f.wrapper.find('[data-testid="form-error"]').exists()).toBe(false);
    expect([vehicle.serialNumber, vehicle.model, vehicle.modelYear]).toEqual(['2HGFC2F56KH512345', CIVIC.model, 2019]);
  });

  it('a scanned VIN replaces the typed one; its decoded vehicle is applied only when the lookup answered', async () => {
    const f = await vehicleForm({ vehicles: [] });
    const vehicle = f.events.at(-1)![1];
    f.scan.value = { vin: '1HGCM82633A004352', result: null };
    await flushPromises();
    expect([vehicle.serialNumber, vehicle.model]).toEqual(['1HGCM82633A004352', null]);
    f.scan.value = { vin: '2HGFC2F56KH512345', result: CIVIC };
    await flushPromises();
    expect([vehicle.serialNumber, vehicle.model?.name, vehicle.modelYear]).toEqual(['2HGFC2F56KH512345', 'Civic', 2019]);
  });
});

describe('vehicle drawer', () => {
  it('shows a refused save in its summary and stays open, with an empty maintenance log', async () => {
    startScriptedSdk(server);
    const visible = ref(true);
    mountWithPlugins(
      defineComponent({
        setup: () => () =>
          h(VehicleDrawer, { visible: visible.value, 'onUpdate:visible': (v: boolean) => (visible.value = v), vehicle: VehicleObj.empty(CAR), customerUuid: 'c-1' }),
      }),
    );
    await flushPromises();
    const drawer = document.querySelector('[data-testid="drawer"]')!;
    expect(drawer.querySelector('h2')?.textContent).toBe('Add a vehicle');
    expect(drawer.querySelector('[data-testid="maintenance-log"]')?.textContent).toContain('Maintenance log empty');
    const add = [...drawer.querySelectorAll<HTMLButtonElement>('footer button')].find((b) => b.textContent?.trim() === 'Add')!;
    add.click();
    await flushPromises();
    expect(drawer.querySelector('[data-testid="form-error"]')?.textContent).toContain('Mileage value is too large');
    expect(visible.value).toBe(true);
    expect(drawer.querySelectorAll('[data-testid="log-entry"]')).toHaveLength(0);
  });

  it('edits a saved vehicle’s open recommendations and saves them with it; a declined one is resolved, a saved one removed', async () => {
    const UUID = 'v-9';
    const BACKLOG = [
      { id: 31, type: 'SERVICE', name: null, content: 'Rear pads worn', sourceType: 'DECLINED', sourceSeverity: 'URGENT', related_item: null, createdAt: '2026-11-02T10:00:00Z' },
      { id: 32, type: 'SERVICE', name: null, content: 'Wiper blades', sourceType: 'MANUAL', related_item: null, createdAt: '2026-11-03T10:00:00Z' },
    ];
    const HISTORY = [{ id: 5, type: 'SERVICE', name: null, content: 'Oil change\nfilter too', worksheet: { uuid: 'w-1', worksheetId: 1040 }, related_item: null }];
    const seen = startScriptedSdk((req) => {
      if (req.url === `/api/mechs/${UUID}/entries?suspend=true&unresolved=true`) return json(200, { list: BACKLOG });
      if (req.url === `/api/mechs/${UUID}/entries` && req.method === 'GET') return json(200, { list: [...BACKLOG, ...HISTORY] });
      if (req.url === `/api/mechs/${UUID}` && req.method === 'PUT') return json(200, { uuid: UUID });
      if (req.url === `/api/mechs/${UUID}/entries` && req.method === 'POST') return json(201, { list: [] });
      if (req.url === '/api/entries/31/resolve' || req.url === '/api/entries/32') return json(200, {});
      return server(req);
    });
    const events: unknown[] = [];
    mountWithPlugins(
      defineComponent({ setup: () => () => h(VehicleDrawer, { visible: true, vehicle: saved(UUID, 2019), onSave: (r: unknown) => events.push(r) }) }),
    );
    await flushPromises();
    const log = () => document.querySelector('[data-testid="maintenance-log"]')!;
    expect([...log().querySelectorAll('[data-testid="log-entry"]')].map((e) => e.querySelector('textarea')?.value)).toEqual(['Rear pads worn', 'Wiper blades']);
    expect([...log().querySelectorAll('[data-testid="severity-badge"], [data-testid="origin-badge"]')].map((b) => b.textContent)).toEqual(['Major', 'Declined']);
    expect(log().querySelector('[data-testid="vehicle-history"]')?.textContent).toContain('#1040');

    log().querySelector<HTMLButtonElement>('[data-testid="log-resolve"]')!.click();
    await flushPromises();
    log().querySelector<HTMLButtonElement>('[data-testid="log-add"]')!.click();
    await flushPromises();
    const fresh = log().querySelector<HTMLTextAreaElement>('[data-testid="log-entry"] textarea')!;
    fresh.value = 'Align the front wheels';
    fresh.dispatchEvent(new Event('input'));
    await flushPromises();
    log().querySelector<HTMLButtonElement>('[data-testid="log-add"]')!.click();
    await flushPromises();
    expect(log().querySelectorAll('[data-testid="log-entry"]')).toHaveLength(3);

    [...document.querySelectorAll<HTMLButtonElement>('[data-testid="drawer"] footer button')].find((b) => b.textContent?.trim() === 'Edit')!.click();
    await flushPromises();
    const writes = seen.filter((r) => r.method !== 'GET');
    expect(writes.map((r) => `${r.method} ${r.url}`)).toEqual(['PATCH /api/entries/31/resolve', `PUT /api/mechs/${UUID}`, `POST /api/mechs/${UUID}/entries`]);
    const sent = JSON.parse(writes[2].body!);
    expect(sent.map((e: { content: string }) => e.content)).toEqual(['Align the front wheels', 'Wiper blades']);
    expect(sent.every((e: object) => !('name' in e) && (e as { value_measured: unknown }).value_measured === null && (e as { statusId: unknown }).statusId === null)).toBe(true);
    expect(events).toHaveLength(1);
  });
});
