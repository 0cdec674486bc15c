// The requests on lines: creation by owner, update, deletion, the price back to the catalogue's or
// removed, a vehicle's lines and recommendations, and dictation.
import { api, dataOf } from '../core/api/api';
import type { PriceRecord } from '../catalogue/priceMath';
import { creationBody, creationPath, updateBody, type EntryOwners, type EntryRecord } from './entryRules';

/** A created line, with the lines the server added by itself (the products a service brings). */
export type CreatedEntry = EntryRecord & { autoCreatedEntries?: EntryRecord[] };

const one = (id: number | undefined): string => {
  if (id === undefined || id === null) throw new Error('Entry ID is required for update');
  return `/entries/${encodeURIComponent(String(id))}`;
};

/** A list answered as `{list}`, `{data: {list}}`, `{data: [...]}` or a bare list. */
function listOf<T>(answer: unknown): T[] {
  const body = dataOf(answer as never) as unknown;
  if (Array.isArray(body)) return body as T[];
  const o = (body ?? {}) as { list?: unknown; data?: unknown };
  if (Array.isArray(o.list)) return o.list as T[];
  if (Array.isArray(o.data)) return o.data as T[];
  const inner = (o.data ?? {}) as { list?: unknown };
  return Array.isArray(inner.list) ? (inner.list as T[]) : [];
}

export async function createEntry(entry: EntryRecord, owners: EntryOwners): Promise<CreatedEntry> {
  return dataOf(await api.post<CreatedEntry>(creationPath(owners), creationBody(entry, owners), { silent: true }));
}

export async function updateEntry(entry: EntryRecord): Promise<EntryRecord> {
  return dataOf(await api.patch<EntryRecord>(one(entry.id), updateBody(entry), { silent: true }));
}

export async function patchEntry(id: number | undefined, changes: Partial<EntryRecord> & { statusId?: number | null }): Promise<EntryRecord> {
  return dataOf(await api.patch<EntryRecord>(one(id), changes, { silent: true }));
}

export async function deleteEntry(id: number | undefined): Promise<void> {
  await api.delete(one(id), undefined, { silent: true });
}

/** The line back on its catalogue item's price: the price now in force (the answer's, or its `data`'s). */
export async function resetEntryPrice(id: number | undefined): Promise<PriceRecord | null> {
  const answer = dataOf(await api.post<{ price?: PriceRecord | null; data?: { price?: PriceRecord | null } }>(`${one(id)}/reset-price`, undefined, { silent: true }));
  return answer?.price ?? answer?.data?.price ?? null;
}

export async function removeEntryPrice(id: number | undefined): Promise<void> {
  await api.delete(`${one(id)}/price`, undefined, { silent: true });
}

/** Closes a recommendation (a declined one stays in the vehicle's history). */
export async function resolveEntry(id: number | undefined): Promise<void> {
  await api.patch(`${one(id)}/resolve`, undefined, { silent: true });
}

/** A vehicle's lines: its history across work orders, or (`suspend`) its recommendations, only the open ones when `unresolved`. */
export async function vehicleEntries(vehicleUuid: string, options: { suspend?: boolean; unresolved?: boolean } = {}): Promise<EntryRecord[]> {
  const query = [options.suspend ? 'suspend=true' : '', options.unresolved ? 'unresolved=true' : ''].filter(Boolean).join('&');
  return listOf<EntryRecord>(await api.get(`/mechs/${encodeURIComponent(vehicleUuid)}/entries${query ? `?${query}` : ''}`, undefined, { silent: true }));
}

/** Saves a vehicle's recommendations: each sent without name, quantity or status. */
export async function saveVehicleEntries(vehicleUuid: string, entries: EntryRecord[]): Promise<EntryRecord[]> {
  const sent = entries.map(({ name: _name, ...rest }) => ({ ...rest, value_measured: null, statusId: null }));
  return listOf<EntryRecord>(await api.post(`/mechs/${encodeURIComponent(vehicleUuid)}/entries`, sent, { silent: true }));
}

/** Speech to text: the answer's `data.text` (or `text`), trimmed. */
export async function transcribe(audio: Blob, language: string, prompt: string | null): Promise<string> {
  const form = new FormData();
  form.append('audio', audio, 'recording.webm');
  form.append('language', language || 'auto');
  if (prompt) form.append('prompt', prompt);
  const answer = dataOf(await api.post<{ text?: string; data?: { text?: string } }>('/voice/transcribe', form, { silent: true }));
  return (answer?.data?.text ?? answer?.text ?? '').trim();
}
