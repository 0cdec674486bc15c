// The vehicle, VIN, make/model catalogue and equipment-type requests.
import { api, dataOf } from '../../core/api/api';
import { FerrovexError } from '../../core/api/FerrovexError';
import type { Plain } from '../../core/records/BaseObj';
import { VehicleObj, type EquipmentField, type EquipmentType } from './VehicleObj';

export type CatalogueSource = 'SYSTEM' | 'USER';

export interface Make {
  id: number;
  name: string | null;
  source?: CatalogueSource;
}

export interface Model {
  id: number;
  name: string | null;
  makeId: number;
  source?: CatalogueSource;
}

/** What a VIN decodes to. */
export interface VinResult {
  vin?: string;
  modelYear: number | string | null;
  /** null when the VIN names no make; `id` null when it names the make but not the model. */
  model: { id: number | null; name: string | null; make: { id: number; name: string | null } } | null;
}

export interface VinScan {
  vin?: string;
  confidence?: string;
}

export interface MakeQuery {
  search?: string;
  take?: number;
  skip?: number;
  /** A make to include in the answer whatever the page. */
  id?: number | null;
}

const segment = (value: string | number) => encodeURIComponent(String(value));

export async function lookupVin(vin: string): Promise<VinResult> {
  return dataOf(await api.get<VinResult>(`/vin/${segment(vin)}`));
}

/** The text a failed scan is reported with: the answer's message, else a general one. */
function scanFailure(error: unknown): Error {
  const original = error instanceof FerrovexError ? (error.details as { originalError?: { message?: unknown } } | undefined)?.originalError : undefined;
  const message = original ? original.message : (error as Error)?.message;
  return new Error(typeof message === 'string' && message ? message : 'VIN scan failed');
}

/** Reads the VIN in a picture (sent as the multipart field "image"). */
export async function scanVinImage(image: Blob, fileName: string): Promise<VinScan> {
  const form = new FormData();
  form.append('image', image, fileName);
  try {
    const answer = dataOf(await api.post<{ data?: VinScan }>('/vin/scan', form));
    return answer?.data ?? {};
  } catch (e) {
    throw scanFailure(e);
  }
}

export async function getMakes(query: MakeQuery = {}): Promise<Make[]> {
  const params = new URLSearchParams();
  if (query.search) params.set('search', query.search);
  if (query.take) params.set('take', String(query.take));
  if (query.skip) params.set('skip', String(query.skip));
  if (query.id !== undefined && query.id !== null) params.set('id', String(query.id));
  const text = params.toString();
  return dataOf(await api.get<Make[]>(`/nhtsa/makes${text ? `?${text}` : ''}`)) ?? [];
}

export async function addMake(name: string): Promise<Make> {
  return dataOf(await api.post<Make>('/nhtsa/makes', { name }));
}

export async function getModels(makeId: number): Promise<Model[]> {
  return dataOf(await api.get<Model[]>(`/nhtsa/${segment(makeId)}/models`)) ?? [];
}

export async function addModel(makeId: number, name: string): Promise<Model> {
  return dataOf(await api.post<Model>(`/nhtsa/${segment(makeId)}/models`, { name }));
}

export async function getEquipmentTypes(): Promise<EquipmentType[]> {
  return dataOf(await api.get<EquipmentType[]>('/equipments')) ?? [];
}

/** The fields of a type, in the type's order. */
export async function getEquipmentFields(typeId: number): Promise<EquipmentField[]> {
  return dataOf(await api.get<EquipmentField[]>(`/equipments/${segment(typeId)}`)) ?? [];
}

/** The customer's vehicles; a cancelled request gives none. */
export async function getAllMechs(customerUuid: string, signal?: AbortSignal): Promise<VehicleObj[]> {
  try {
    const answer = dataOf(await api.get<{ items?: Plain[] }>(`/customers/${segment(customerUuid)}/mech`, undefined, { signal }));
    return (answer?.items ?? []).map((item) => new VehicleObj(item));
  } catch (e) {
    if (signal?.aborted || (e as Error)?.name === 'AbortError') return [];
    throw new Error('Failed to fetch');
  }
}

