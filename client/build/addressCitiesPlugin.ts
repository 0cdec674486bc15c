import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { Plugin } from 'vite';
import { ADDRESS_COUNTRIES } from '../core/address/addressChoices';

const ID = 'virtual:address-cities';
const RESOLVED = `\0${ID}`;

/**
 * The gazetteer's cities of the countries the address fieldset offers, as rows [name, country code,
 * state code, latitude, longitude]: the cities of the other countries are never asked for, and they
 * are nine tenths of the data.
 */
export function addressCitiesPlugin(): Plugin {
  return {
    name: 'ferrovex-address-cities',
    resolveId: (id) => (id === ID ? RESOLVED : undefined),
    load(id) {
      if (id !== RESOLVED) return undefined;
      const file = createRequire(import.meta.url).resolve('country-state-city/lib/assets/city.json');
      const rows = JSON.parse(readFileSync(file, 'utf8')) as string[][];
      const kept = rows.filter((row) => ADDRESS_COUNTRIES.includes(row[1]));
      return `export default JSON.parse(${JSON.stringify(JSON.stringify(kept))});`;
    },
  };
}
