// What the work order's page asks besides the work order and its lines: the vehicle as recorded on
// it, the pinned specifications and their values, the customer's contract, archiving, the invoice,
// the count of media. Each read that the page can do without answers "none" on failure.
import { api, dataOf } from '../core/api/api';
import type { Plain } from '../core/records/BaseObj';
import { flattenFieldValues, type FieldValue } from '../customers/vehicles/VehicleObj';
import { listMedia, worksheetMediaPath } from '../media/mediaService';

const ws = (uuid: string) => `/worksheets/${encodeURIComponent(uuid)}`;
const mech = (uuid: string) => `/mechs/${encodeURIComponent(uuid)}`;

/** The field values recorded on the work order, or null without a snapshot. */
export async function snapshotFieldValues(worksheetUuid: string): Promise<FieldValue[] | null> {
  const answer = dataOf(await api.get<{ mechSnapshot?: { fieldValues?: unknown } | null }>(`${ws(worksheetUuid)}/mech-snapshot`, undefined, { silent: true }));
  return answer?.mechSnapshot ? flattenFieldValues(answer.mechSnapshot.fieldValues) : null;
}

/** The specification fields the vehicle's type pins on the work order. */
export async function pinnedSpecFields(typeId: number): Promise<string[]> {
  const answer = dataOf(await api.get<unknown>(`/equipment-types/${encodeURIComponent(String(typeId))}/field-exclusions`, undefined, { silent: true }));
  const list = (Array.isArray(answer) ? answer : ((answer as { list?: unknown; data?: unknown })?.list ?? (answer as { data?: unknown })?.data ?? [])) as { field?: string; isPinned?: boolean }[];
  return Array.isArray(list) ? list.filter((x) => x?.isPinned && x.field).map((x) => String(x.field)) : [];
}

export async function vehicleData(vehicleUuid: string): Promise<Plain> {
  return (dataOf(await api.get<Plain>(`${mech(vehicleUuid)}/vehicle-data`, undefined, { silent: true })) ?? {}) as Plain;
}

export async function patchVehicleData(vehicleUuid: string, field: string, value: string): Promise<void> {
  await api.patch(`${mech(vehicleUuid)}/vehicle-data/${encodeURIComponent(field)}`, { value }, { silent: true });
}

/** The customer's active contract, or none. */
export async function activeContract(customerUuid: string): Promise<Plain | null> {
  try {
    const answer = dataOf(await api.get<Plain | { data?: Plain }>(`/customers/${encodeURIComponent(customerUuid)}/contract`, undefined, { silent: true }));
    const contract = (answer && 'data' in answer && answer.data ? answer.data : answer) as Plain | null;
    return contract && Object.keys(contract).length ? contract : null;
  } catch {
    return null;
  }
}

export async function setArchived(worksheetUuid: string, archived: boolean): Promise<void> {
  if (archived) await api.post(`${ws(worksheetUuid)}/archive`, undefined, { silent: true });
  else await api.delete(`${ws(worksheetUuid)}/archive`, undefined, { silent: true });
}

/** Creates the work order's invoice; its uuid. */
export async function createInvoice(worksheetUuid: string): Promise<string> {
  const answer = dataOf(await api.post<{ uuid?: string; data?: { uuid?: string } }>(`${ws(worksheetUuid)}/invoice`, undefined, { silent: true }));
  return answer?.uuid ?? answer?.data?.uuid ?? '';
}

export const mediaCount = async (worksheetUuid: string): Promise<number> => (await listMedia(worksheetMediaPath(worksheetUuid))).length;

export async function clockIn(worksheetUuid: string, entryId: number | undefined): Promise<void> {
  await api.post(`${ws(worksheetUuid)}/clockin`, { entryId }, { silent: true });
}
