/** The modules that the build's address-places plugin makes from the gazetteer's data files. */
declare module 'virtual:address-places' {
  export interface GazetteerCountry { isoCode: string; name: string }
  export interface GazetteerState { isoCode: string; name: string }
  export interface CountryData { states: GazetteerState[]; cities: Record<string, string[]> }
  export const countries: GazetteerCountry[];
  export const loaders: Record<string, (() => Promise<{ default: CountryData }>) | undefined>;
}
