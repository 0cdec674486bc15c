import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { defineComponent, h, reactive } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { mountWithPlugins, startTranslations } from '../testing';
import AddressFieldset, { type EditedAddress } from './AddressFieldset.vue';
import { EXTRA_LOCALITIES } from './addressChoices';
import { currentLanguage } from '../i18n/language';

beforeAll(async () => {
  await startTranslations();
  // Loaded once here, the gazetteer's modules answer the fieldset's imports at once.
  const { placesOf } = await import('./gazetteer');
  await Promise.all(['CA', 'FR'].map(placesOf));
}, 60_000);
afterEach(() => void (document.body.innerHTML = ''));

/** The fieldset on an address, once the gazetteer (and any city list) has loaded. */
async function fieldset(values: EditedAddress) {
  const address = reactive({ name: '', street_number: '', address_line_1: '', address_line_2: '', city: '', region: '', postcode: '', country: '', ...values });
  const wrapper = mountWithPlugins(defineComponent({ setup: () => () => h(AddressFieldset, { address }) }));
  const settle = async () => {
    for (let i = 0; i < 5; i++) await flushPromises();
    await new Promise((r) => setTimeout(r, 0));
    await flushPromises();
  };
  await settle();
  const options = async (field: 'country' | 'region' | 'city') => {
    const input = wrapper.find(`#address-${field}`);
    await input.trigger('click');
    const rows = wrapper.findAll(`[data-testid="address-${field}"] [role="option"]`).map((o) => o.text());
    await input.trigger('blur');
    return rows;
  };
  const disabled = (field: string) => (wrapper.find(`#address-${field}`).element as HTMLInputElement).disabled;
  return { address, wrapper, settle, options, disabled };
}

describe('address fieldset', () => {
  it('offers the sixteen countries by their names in the interface language, and no region or city before a country', async () => {
    currentLanguage.value = 'en';
    const f = await fieldset({});
    const countries = await f.options('country');
    expect(countries).toHaveLength(16);
    expect(countries).toEqual([
      'Belgium', 'Benin', 'Canada', 'Chad', 'Congo - Brazzaville', 'Congo - Kinshasa', 'Côte d’Ivoire', 'France', 'Gabon',
      'Guinea', 'Monaco', 'Niger', 'Réunion', 'Senegal', 'Switzerland', 'Togo',
    ]);
    currentLanguage.value = 'fr';
    try {
      const french = await (await fieldset({})).options('country');
      expect(french.slice(0, 4)).toEqual(['Belgique', 'Bénin', 'Canada', 'Congo-Brazzaville']);
    } finally {
      currentLanguage.value = 'en';
    }
    expect([f.disabled('region'), f.disabled('city')]).toEqual([true, true]);
  });

  it('offers the gazetteer cities of Quebec with the extra localities, each name once, sorted', async () => {
    const f = await fieldset({ country: 'CA', region: 'Quebec' });
    const cities = await f.options('city');
    for (const locality of EXTRA_LOCALITIES) expect(cities.filter((c) => c === locality.name)).toHaveLength(1);
    expect(cities).toContain('Montréal');
    expect(cities).toEqual([...cities].sort((a, b) => a.localeCompare(b)));
    expect(new Set(cities).size).toBe(cities.length);
    expect(await f.options('region')).toContain('Ontario');
  });

  it('a country without that region clears region and city; one that has it keeps them', async () => {
    const f = await fieldset({ country: 'CA', region: 'Quebec', city: 'Lyster' });
    f.address.country = 'FR';
    await f.settle();
    expect([f.address.region, f.address.city]).toEqual(['', '']);
    expect(await f.options('region')).toContain('Ain');

    const kept = await fieldset({ country: 'CA', region: 'Quebec', city: 'Lyster' });
    kept.address.country = 'FR';
    kept.address.country = 'CA';
    await kept.settle();
    expect([kept.address.region, kept.address.city]).toEqual(['Quebec', 'Lyster']);
  });

  it('a new region keeps the city only when it is one of its cities; older free-text values stay shown until then', async () => {
    const f = await fieldset({ country: 'CA', region: 'Quebec', city: 'Old Town Name' });
    expect(f.address.city).toBe('Old Town Name');
    expect(await f.options('city')).toContain('Old Town Name');
    f.address.region = 'Ontario';
    await f.settle();
    expect(f.address.city).toBe('');
    f.address.city = 'Toronto';
    f.address.region = 'Ontario';
    await f.settle();
    expect(f.address.city).toBe('Toronto');
  });

  it('a country the gazetteer holds no states for (one of older data) leaves the region picker disabled', async () => {
    const f = await fieldset({ country: 'US' });
    expect([f.disabled('region'), f.disabled('city')]).toEqual([true, true]);
  });
});
