import { API_BASE_URL } from '../config';

/** An address the server gave (a picture's, say): a relative one is completed with the API base URL. */
export function apiUrl(address: string | null | undefined): string | null {
  if (!address) return null;
  if (/^(https?:|data:|blob:)/i.test(address)) return address;
  return `${API_BASE_URL}${address.startsWith('/') ? '' : '/'}${address}`;
}
