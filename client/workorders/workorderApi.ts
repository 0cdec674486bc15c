// The work-order requests as they travel: the list, one work order, creation (checked before it is
// sent), update and deletion. Records and views go through worksheetService or WorkorderObj.
import { z } from 'zod';
import { api, dataOf } from '../core/api/api';
import { renderListQuery, type FilterCondition, type PagedList } from '../core/api/listQuery';
import type { SortOrder } from '../core/domain/enums';
import { check } from '../core/rules/check';
import { customerSchema, vehicleSchema } from '../core/rules/fieldRules';
import type { Plain } from '../core/records/BaseObj';

/** A user as a work order carries it (its lead technician). */
export interface TechnicianRef {
  uuid?: string;
  id?: number;
  fullname?: string | null;
  username?: string | null;
  email?: string | null;
}

/** A work order as the server answers it (list items also carry `entries`). */
export type WorksheetRecord = {
  uuid?: string;
  worksheetId?: number;
  statusId: number | null;
  order?: number;
  poNumber: string | null;
  technician?: TechnicianRef | null;
  mech?: Plain | null;
  customer?: Plain | null;
  createdAt?: string;
  updatedAt?: string;
  dueAt: string | null;
  archivedAt?: string | null;
  insights?: { DONE: number; total: number };
  entries?: { name: string | null; content: string | null }[];
};

const text = z.string().nullish();
const recordShape = {
  uuid: z.string(),
  worksheetId: z.number(),
  statusId: z.number().nullable(),
  order: z.number().nullish(),
  poNumber: text,
  technician: z.looseObject({ uuid: z.string().optional() }).nullish(),
  mech: z.looseObject({}).nullish(),
  createdAt: text,
  updatedAt: text,
  dueAt: text,
  archivedAt: text,
  insights: z.object({ DONE: z.number(), total: z.number() }).optional(),
};
/** One work order: the fields a work order has, the others dropped. */
const singleSchema = z.object(recordShape);
/** A list item: the same with the names of its entries. */
const itemSchema = z.object({ ...recordShape, entries: z.array(z.object({ name: text, content: text })).optional() });

const path = (uuid: string | undefined): string => {
  if (!uuid) throw new Error('Work order UUID is required');
  return `/worksheets/${encodeURIComponent(uuid)}`;
};

/** One page of work orders: page 1 and 30 rows unless told, the order only with a sort. */
export async function getAll(filters: FilterCondition[] = [], page = 1, limit = 30, sort?: string, order?: SortOrder): Promise<PagedList<WorksheetRecord>> {
  const answer = dataOf(await api.get<PagedList<unknown>>(`/worksheets${renderListQuery({ page, limit, sort, order, filters })}`));
  return { ...answer, items: (answer?.items ?? []).map((item) => check(itemSchema, item) as WorksheetRecord) };
}

export async function getOne(uuid: string | undefined): Promise<WorksheetRecord> {
  return check(singleSchema, dataOf(await api.get<unknown>(path(uuid)))) as WorksheetRecord;
}

const withUuid = z.looseObject({ uuid: z.string().min(1) });
const newCustomer = customerSchema.loose();
const newVehicle = vehicleSchema.omit({ fieldValues: true }).loose();

/** What a creation must hold; a customer or vehicle without uuid is made by the server with the work order. */
const creationSchema = (body: Plain) =>
  z.looseObject({
    statusId: z.number(),
    customer: (body.customer as Plain | undefined)?.uuid ? withUuid : newCustomer,
    mech: ((body.mech as Plain | undefined)?.uuid ? withUuid : newVehicle).optional(),
    technician: z.looseObject({ uuid: z.string() }).nullish(),
    dueAt: z.union([z.date(), z.string()]).nullish(),
    poNumber: z.string().nullable(),
  });

/** The vehicle's type goes by its id alone. */
function typeById(mech: unknown): unknown {
  if (!mech || typeof mech !== 'object') return mech;
  const { type, ...rest } = mech as Plain;
  const id = (type as { id?: unknown } | null | undefined)?.id;
  return id === undefined || id === null ? rest : { ...rest, type: id };
}

/**
 * Creates a work order. The body is checked first: a failed rule is a VALIDATION error whose codes
 * name the field (ERR_STATUSID_REQUIRED, ERR_CUSTOMER_MOBILE_REQUIRED...), and nothing is sent.
 */
export async function create(body: Plain): Promise<WorksheetRecord> {
  const sent = { ...body, mech: typeById(body.mech) };
  check(creationSchema(sent), sent);
  return dataOf(await api.post<WorksheetRecord>('/worksheets', sent));
}

export async function update(uuid: string | undefined, body: Plain): Promise<WorksheetRecord> {
  return dataOf(await api.put<WorksheetRecord>(path(uuid), body));
}

/** Puts the work order at the index of its status's column on the board (0 first), in that status. */
export async function move(uuid: string | undefined, statusId: number, order: number): Promise<WorksheetRecord> {
  return check(itemSchema, dataOf(await api.patch<unknown>(path(uuid), { statusId, order }, { silent: true }))) as WorksheetRecord;
}

export async function remove(uuid: string | undefined): Promise<void> {
  await api.delete(path(uuid), undefined);
}

/** The lines of a work order, in the server's order. */
export async function listEntries(uuid: string | undefined): Promise<{ list: Plain[] }> {
  const answer = dataOf(await api.get<{ list?: Plain[] }>(`${path(uuid)}/entries`));
  return { list: answer?.list ?? [] };
}

/** The money amounts of a work order, computed by the server. */
export type WorksheetTotals = { products: number; services: number; subtotal: number; grandtotal: number } & Plain;

export async function getTotals(uuid: string | undefined): Promise<WorksheetTotals> {
  return dataOf(await api.get<WorksheetTotals>(`${path(uuid)}/totals`));
}
