import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { defineComponent, h, ref } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk, type SeenRequest } from '../../core/api/testing';
import { mountWithPlugins, startTranslations } from '../../core/testing';
import MakeModelYearPicker, { type MakeModelYear } from './MakeModelYearPicker.vue';

beforeAll(() => startTranslations());
beforeEach(() => setActivePinia(createPinia()));
afterEach(() => {
  vi.useRealTimers();
  document.body.innerHTML = '';
});

const makes = (from: number, count: number, source = 'SYSTEM') => Array.from({ length: count }, (_, i) => ({ id: from + i, name: `Make ${from + i}`, source }));

/** The catalogue: 110 system makes in pages (and one of the workshop's), searched by name. */
function catalogue(req: SeenRequest): Response {
  const url = new URL(req.url, 'http://x');
  if (req.method === 'POST' && url.pathname === '/api/nhtsa/makes') return json(201, { id: 5000, name: JSON.parse(req.body!).name, source: 'USER' });
  if (req.method === 'POST') return json(201, { id: 7000, name: JSON.parse(req.body!).name, makeId: 3, source: 'USER' });
  if (url.pathname.endsWith('/models')) return json(200, [{ id: 70, name: 'Roadster', makeId: 3, source: 'SYSTEM' }]);
  const search = url.searchParams.get('search');
  if (search) return json(200, search === 'zorg' ? [] : [{ id: 2, name: `${search} Motors`, source: 'SYSTEM' }]);
  const skip = Number(url.searchParams.get('skip') ?? 0);
  const all = [...makes(1, 49), { id: 999, name: null, source: 'USER' }, ...makes(50, 61)];
  return json(200, all.slice(skip, skip + 50));
}

async function picker(initial: Partial<MakeModelYear> = {}) {
  const seen = startScriptedSdk(catalogue);
  const value = ref<MakeModelYear>({ make: null, model: null, year: null, ...initial });
  const changes: MakeModelYear[] = [];
  const wrapper = mountWithPlugins(
    defineComponent({
      setup: () => () =>
        h(MakeModelYearPicker, {
          ...value.value,
          onChange: (v: MakeModelYear) => {
            changes.push(v);
            value.value = v;
          },
        }),
    }),
  );
  await flushPromises();
  const options = (field: string) => wrapper.findAll(`[data-testid="vehicle-${field}"] [role="option"]`).map((o) => o.text());
  const makeRequests = () => seen.filter((r) => r.method === 'GET' && r.url.startsWith('/api/nhtsa/makes')).map((r) => r.url.replace('/api/nhtsa/makes', ''));
  return { seen, value, changes, wrapper, options, makeRequests };
}

describe('make, model and year picker', () => {
  it('pages the makes by 50, the workshop makes first, and stops after a short page', async () => {
    const p = await picker();
    const input = p.wrapper.find('#vehicle-make');
    await input.trigger('click');
    expect(p.options('make').slice(0, 2)).toEqual(['UNKNOWN', 'Make 1']);
    expect(p.wrapper.findAll('.fx-dropdown__group').map((g) => g.text())).toEqual(['Manual', 'NHTSA']);
    for (let i = 0; i < 4; i++) {
      await input.trigger('keydown', { key: 'End' });
      await flushPromises();
    }
    expect(p.makeRequests()).toEqual(['?take=50', '?take=50&skip=50', '?take=50&skip=100']);
    expect(p.options('make')).toHaveLength(111);
  });

  it('searches the server after 300 ms without typing, and offers to add a make nobody has', async () => {
    vi.useFakeTimers();
    const p = await picker({ make: { id: 3, name: 'Make 3' } });
    const input = p.wrapper.find('#vehicle-make');
    await input.setValue('zo');
    await vi.advanceTimersByTimeAsync(200);
    await input.setValue('zorg');
    await vi.advanceTimersByTimeAsync(299);
    expect(p.makeRequests()).toEqual(['?take=50&id=3']);
    await vi.advanceTimersByTimeAsync(1);
    await flushPromises();
    expect(p.makeRequests()).toEqual(['?take=50&id=3', '?search=zorg&take=50&id=3']);
    const add = p.wrapper.find('[data-testid="add-make"]');
    expect(add.text()).toBe('Add zorg?');
    await add.trigger('click');
    await flushPromises();
    expect(JSON.parse(p.seen.find((r) => r.method === 'POST')!.body!)).toEqual({ name: 'zorg' });
    expect(p.changes.at(-1)).toEqual({ make: { id: 5000, name: 'zorg' }, model: null, year: null });
    expect(p.makeRequests().at(-1)).toBe('?take=50&id=5000');
  });

  it('a new make clears the model; an unknown model can be added to the make', async () => {
    const p = await picker({ make: { id: 3, name: 'Make 3' }, model: { id: 70, name: 'Roadster' }, year: 2019 });
    const model = p.wrapper.find('#vehicle-model');
    await model.setValue('Spyder');
    await p.wrapper.find('[data-testid="add-model"]').trigger('click');
    await flushPromises();
    expect(p.seen.filter((r) => r.method === 'POST').map((r) => [r.url, JSON.parse(r.body!)])).toEqual([['/api/nhtsa/3/models', { name: 'Spyder' }]]);
    expect(p.changes.at(-1)).toEqual({ make: { id: 3, name: 'Make 3' }, model: { id: 7000, name: 'Spyder' }, year: 2019 });

    const make = p.wrapper.find('#vehicle-make');
    await make.trigger('click');
    await p.wrapper.findAll('[data-testid="vehicle-make"] [role="option"]').find((o) => o.text() === 'Make 4')!.trigger('mousedown');
    expect(p.changes.at(-1)).toEqual({ make: { id: 4, name: 'Make 4' }, model: null, year: 2019 });
  });

  it('offers this year and the fifty before it, newest first', async () => {
    const p = await picker();
    await p.wrapper.find('#vehicle-year').trigger('click');
    const years = p.options('year').map(Number);
    const now = new Date().getFullYear();
    expect([years.length, years[0], years.at(-1)]).toEqual([51, now, now - 50]);
  });
});
