// What the address fieldset offers: a short list of countries, the states of the chosen country,
// and the cities of the chosen state with the localities the gazetteer lacks.

/** The countries the workshops work in, by ISO code. */
export const ADDRESS_COUNTRIES = ['CA', 'FR', 'BE', 'CH', 'MC', 'RE', 'BJ', 'CG', 'CD', 'CI', 'GA', 'GN', 'NE', 'SN', 'TG', 'TD'];

export interface Place {
  name: string;
  latitude?: string | number | null;
  longitude?: string | number | null;
}

interface Locality extends Place {
  countryCode: string;
  stateCode: string;
}

/** Localities of Quebec's Chaudière-Appalaches that the gazetteer does not list. */
export const EXTRA_LOCALITIES: Locality[] = [
  { name: 'Saint-Patrice-de-Beaurivage', countryCode: 'CA', stateCode: 'QC', latitude: 46.411352, longitude: -71.237411 },
  { name: 'Saint-Sylvestre', countryCode: 'CA', stateCode: 'QC', latitude: 46.389167, longitude: -71.144722 },
  { name: 'Lyster', countryCode: 'CA', stateCode: 'QC', latitude: 46.483333, longitude: -71.633333 },
  { name: 'Sainte-Agathe', countryCode: 'CA', stateCode: 'QC', latitude: 46.450556, longitude: -71.600833 },
  { name: 'La Guadeloupe', countryCode: 'CA', stateCode: 'QC', latitude: 45.883333, longitude: -70.716667 },
  { name: 'Saint-Frédéric', countryCode: 'CA', stateCode: 'QC', latitude: 46.366667, longitude: -71.083333 },
  { name: 'Sainte-Lucie', countryCode: 'CA', stateCode: 'QC', latitude: 46.266667, longitude: -71.1 },
];

/** The offered countries, in the gazetteer's order. */
export const offeredCountries = <C extends { isoCode: string }>(all: C[]): C[] => all.filter((c) => ADDRESS_COUNTRIES.includes(c.isoCode));

/** The gazetteer's cities of a state and the extra localities of that state, each name once, sorted by name. */
export function cityChoices<P extends Place>(gazetteerCities: P[], countryCode: string, stateCode: string): Place[] {
  const extra = EXTRA_LOCALITIES.filter((l) => l.countryCode === countryCode && l.stateCode === stateCode);
  const seen = new Set<string>();
  const merged: Place[] = [];
  for (const place of [...gazetteerCities, ...extra]) {
    if (seen.has(place.name)) continue;
    seen.add(place.name);
    merged.push(place);
  }
  return merged.sort((a, b) => a.name.localeCompare(b.name));
}

/** Whether a region (by name) is among a country's states. */
export const isStateOf = (region: string | null | undefined, states: { name: string }[]): boolean => !!region && states.some((s) => s.name === region);
