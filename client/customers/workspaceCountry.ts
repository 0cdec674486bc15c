import { ADDRESS_COUNTRIES } from '../core/address/addressChoices';

/**
 * The country a new customer's address starts with: the workspace's own (its business profile's
 * address), else the region of the browser's language when it is one the addresses offer.
 */
export function workspaceCountry(profileCountry: string | null | undefined, browserLanguage: string | undefined): string {
  if (profileCountry && ADDRESS_COUNTRIES.includes(profileCountry)) return profileCountry;
  let region: string | undefined;
  try {
    region = browserLanguage ? new Intl.Locale(browserLanguage).region : undefined;
  } catch {
    region = undefined;
  }
  return region && ADDRESS_COUNTRIES.includes(region) ? region : '';
}
