// The country/state/city gazetteer behind the address fieldset: the offered countries, then one
// country's states and cities at a time, each country in a chunk of its own loaded when chosen.
import { countries, loaders } from 'virtual:address-places';
import type { GazetteerCountry, GazetteerState } from 'virtual:address-places';

export type { GazetteerCountry, GazetteerState };

/** A country's states (sorted by name) and its cities' names by state code. */
export interface CountryPlaces {
  states: GazetteerState[];
  citiesOf(stateCode: string): { name: string }[];
}

export const allCountries = (): GazetteerCountry[] => countries;

/** The places of an offered country; none for any other (an older address may name one). */
export async function placesOf(countryCode: string | null | undefined): Promise<CountryPlaces | null> {
  const load = countryCode ? loaders[countryCode] : undefined;
  if (!load) return null;
  const { default: data } = await load();
  return { states: data.states, citiesOf: (stateCode) => (data.cities[stateCode] ?? []).map((name) => ({ name })) };
}
