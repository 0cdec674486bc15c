// Requests of the navigation frame: global search and the contact message.
import { api, dataOf } from '../api/api';
import type { SearchItem } from '../modules/appModule';

/** The server's search answer: a list of results under each group's key. */
export type SearchAnswer = Record<string, SearchItem[]>;

/** Searches every kind of record at once; a failure gives no result. */
export async function searchAll(text: string): Promise<SearchAnswer> {
  try {
    return dataOf(await api.get<SearchAnswer>(`/search?q=${encodeURIComponent(text)}`)) ?? {};
  } catch {
    return {};
  }
}

export async function sendContactMessage(message: string): Promise<void> {
  await api.post('/contact', { message });
}
