// The country/state/city gazetteer behind the address fieldset. It is large: views load this module
// when they need it, and the cities only when a city list is first asked for.
import Country from 'country-state-city/lib/country';
import State from 'country-state-city/lib/state';
import type { ICity, ICountry, IState } from 'country-state-city/lib/interface';

export type { ICity, ICountry, IState };

export const allCountries = (): ICountry[] => Country.getAllCountries();

/** The states of a country, sorted by name. */
export const statesOf = (countryCode: string | null | undefined): IState[] => (countryCode ? State.getStatesOfCountry(countryCode) : []);

/** The cities of a state of one of the offered countries (the fieldset sorts them with its own). */
export async function citiesOf(countryCode: string, stateCode: string): Promise<ICity[]> {
  const { default: rows } = await import('virtual:address-cities');
  return rows
    .filter(([, country, state]) => country === countryCode && state === stateCode)
    .map(([name, country, state, latitude, longitude]) => ({ name, countryCode: country, stateCode: state, latitude, longitude }));
}
