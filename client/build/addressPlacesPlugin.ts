import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import type { Plugin } from 'vite';
import { ADDRESS_COUNTRIES } from '../core/address/addressChoices';

const INDEX = 'virtual:address-places';
const COUNTRY = `${INDEX}/`;

interface CountryRow { iso2: string; name: string }
interface StateRow { iso2: string; name: string }
interface CityRow { name: string; state_code: string }

/** The gazetteer's data files (one folder per country, one per state in it); its code is never bundled. */
function dataDir(): string {
  return dirname(createRequire(import.meta.url).resolve('@countrystatecity/countries/data/countries.json'));
}

const readJson = <T>(file: string): T => JSON.parse(readFileSync(file, 'utf8')) as T;
const byName = (a: { name: string }, b: { name: string }) => a.name.localeCompare(b.name);
const asModule = (value: unknown) => `export default JSON.parse(${JSON.stringify(JSON.stringify(value))});`;

/** The offered countries by name, and a loader of each one's places, each in a chunk of its own. */
function indexModule(root: string): string {
  const countries = readJson<CountryRow[]>(join(root, 'countries.json'))
    .filter((c) => ADDRESS_COUNTRIES.includes(c.iso2))
    .map((c) => ({ isoCode: c.iso2, name: c.name.trim() }));
  const loaders = ADDRESS_COUNTRIES.map((code) => `${JSON.stringify(code)}: () => import(${JSON.stringify(COUNTRY + code)})`);
  return `export const countries = ${JSON.stringify(countries)};\nexport const loaders = {${loaders.join(', ')}};`;
}

/** One country's states sorted by name, and the names of each state's cities: what the fieldset shows. */
function countryModule(root: string, code: string): string {
  const folder = readdirSync(root).find((name) => name.endsWith(`-${code}`));
  if (!folder) throw new Error(`the gazetteer has no folder for country ${code}`);
  const dir = join(root, folder);
  const states = readJson<StateRow[]>(join(dir, 'states.json')).map((s) => ({ isoCode: s.iso2, name: s.name.trim() })).sort(byName);
  const cities: Record<string, string[]> = {};
  for (const entry of readdirSync(dir)) {
    const file = join(dir, entry, 'cities.json');
    if (!existsSync(file)) continue;
    for (const city of readJson<CityRow[]>(file)) (cities[city.state_code] ??= []).push(city.name.trim());
  }
  return asModule({ states, cities });
}

/**
 * The gazetteer's places of the countries the address fieldset offers, read from its data files at
 * build: `virtual:address-places` (the countries) and `virtual:address-places/<code>` (one country's
 * states and cities, loaded when that country is chosen).
 */
export function addressPlacesPlugin(): Plugin {
  return {
    name: 'ferrovex-address-places',
    resolveId: (id) => (id === INDEX || id.startsWith(COUNTRY) ? `\0${id}` : undefined),
    load(id) {
      if (id === `\0${INDEX}`) return indexModule(dataDir());
      if (!id.startsWith(`\0${COUNTRY}`)) return undefined;
      const code = id.slice(COUNTRY.length + 1);
      if (!ADDRESS_COUNTRIES.includes(code)) throw new Error(`${code} is not an offered country`);
      return countryModule(dataDir(), code);
    },
  };
}
