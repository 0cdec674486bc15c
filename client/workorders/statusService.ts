// The two status catalogues: work-order statuses (`/worksheet-status`, with a colour) and entry
// statuses (`/status`, the progress of tasks). Both answer an object keyed by group, in display order.
import { api, dataOf } from '../core/api/api';
import type { StatusGroup } from '../core/domain/enums';

/** A status of either catalogue; work-order statuses have a colour and a count of work orders. */
export interface StatusRecord {
  id?: number;
  name: string;
  group: StatusGroup;
  isDefault: boolean;
  order?: number;
  color?: string;
  count?: number;
}

export interface WorksheetStatus extends StatusRecord {
  id: number;
  color: string;
}

/** Lists of statuses by group name, the groups in display order. */
export type StatusCatalogue<S extends StatusRecord = StatusRecord> = Record<string, S[]>;

export type StatusKind = 'worksheet' | 'entry';

/** The colour every new work-order status starts with. */
export const NEW_STATUS_COLOR = '#6b7280';

const base = (kind: StatusKind) => (kind === 'worksheet' ? '/worksheet-status' : '/status');
const one = (kind: StatusKind, id: number | undefined) => `${base(kind)}/${encodeURIComponent(String(id))}`;

export async function getCatalogue<S extends StatusRecord>(kind: StatusKind): Promise<StatusCatalogue<S>> {
  return dataOf(await api.get<StatusCatalogue<S>>(base(kind))) ?? {};
}

export async function createStatus(kind: StatusKind, status: Pick<StatusRecord, 'name' | 'group' | 'isDefault' | 'color'>): Promise<void> {
  await api.post(base(kind), status);
}

export async function patchStatus(kind: StatusKind, id: number | undefined, changes: Partial<Pick<StatusRecord, 'name' | 'isDefault' | 'color' | 'order'>>): Promise<void> {
  await api.patch(one(kind, id), changes);
}

export async function deleteStatus(kind: StatusKind, id: number | undefined): Promise<void> {
  await api.delete(one(kind, id), undefined, { silent: true });
}

/** Every status in one list: the groups' lists one after the other, in the catalogue's order. */
export const flatStatuses = <S extends StatusRecord>(catalogue: StatusCatalogue<S> | null | undefined): S[] =>
  Object.values(catalogue ?? {}).flatMap((list) => (Array.isArray(list) ? list : []));

/** The status new work orders get: the first of the flat list marked default. */
export const defaultStatus = <S extends StatusRecord>(catalogue: StatusCatalogue<S> | null | undefined): S | undefined =>
  flatStatuses(catalogue).find((s) => s.isDefault);
