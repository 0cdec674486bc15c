// Requests of the navigation frame: global search and the contact message.
import { api, dataOf } from '../api/api';

export interface SearchAnswer {
  clients: { uuid: string; fullname: string }[];
  workorders: { uuid: string; worksheetId: number | string }[];
  invoices: { uuid: string; invoiceId: number | string }[];
}

const EMPTY: SearchAnswer = { clients: [], workorders: [], invoices: [] };

/** Searches customers, work orders and invoices at once; a failure gives no result. */
export async function searchAll(text: string): Promise<SearchAnswer> {
  try {
    const answer = dataOf(await api.get<Partial<SearchAnswer>>(`/search?q=${encodeURIComponent(text)}`));
    return {
      clients: answer?.clients ?? [],
      workorders: answer?.workorders ?? [],
      invoices: answer?.invoices ?? [],
    };
  } catch {
    return EMPTY;
  }
}

export async function sendContactMessage(message: string): Promise<void> {
  await api.post('/contact', { message });
}
