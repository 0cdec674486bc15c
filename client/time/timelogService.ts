// The time logs' requests.
import { api, dataOf } from '../core/api/api';
import type { PagedList } from '../core/api/listQuery';
import type { SortOrder } from '../core/domain/enums';

export interface TimelogUser {
  uuid?: string;
  fullname?: string | null;
  username?: string | null;
  email?: string | null;
  profileUrl?: string | null;
}

/** A time log as the server answers it, with the list's extras. */
export interface TimelogRecord extends Record<string, unknown> {
  id?: number;
  startTime?: string | null;
  endTime?: string | null;
  duration?: number | null;
  notes?: string | null;
  entryId?: number | null;
  userId?: number;
  createdAt?: string;
  updatedAt?: string;
  user?: TimelogUser | null;
  workorderUuid?: string | null;
  worksheetId?: number | null;
  vehicle?: { year?: number | null; make?: string | null; model?: string | null; license?: string | null } | null;
  customerName?: string | null;
  description?: string | null;
  /** The day of the log (YYYY-MM-DD), on the client only. */
  date?: string;
}

export interface TimelogTotals {
  duration: number;
  technicians: { user: TimelogUser; count: number; duration: number }[];
}

export type TimelogPage = PagedList<TimelogRecord> & { totals?: TimelogTotals };

export interface TimelogQuery {
  page?: number;
  limit?: number;
  sort?: string;
  order?: SortOrder;
  userUuid?: string[];
  startDate?: string;
  endDate?: string;
  workorder?: string;
  ids?: (number | string)[];
}

/** The query string of the given parameters, in the order the server documents them. */
export function timelogQueryString(q: TimelogQuery): string {
  const parts: string[] = [];
  const add = (key: string, value: unknown) => {
    if (value === undefined || value === null || value === '' || (Array.isArray(value) && !value.length)) return;
    parts.push(`${key}=${encodeURIComponent(Array.isArray(value) ? value.join(',') : String(value))}`);
  };
  add('page', q.page);
  add('limit', q.limit);
  add('sort', q.sort);
  if (q.sort) add('order', q.order);
  add('userUuid', q.userUuid);
  add('startDate', q.startDate);
  add('endDate', q.endDate);
  add('workorder', q.workorder);
  add('ids', q.ids);
  return parts.length ? `?${parts.join('&')}` : '';
}

/** The plain items of GET /timelog with the given parameters. */
export async function getAll(params: Record<string, string> = {}): Promise<TimelogRecord[]> {
  const query = new URLSearchParams(params).toString();
  return dataOf(await api.get<TimelogPage>(`/timelog${query ? `?${query}` : ''}`, undefined, { silent: true })).items ?? [];
}

export async function getAllPaginated(q: TimelogQuery): Promise<TimelogPage> {
  return dataOf(await api.get<TimelogPage>(`/timelog${timelogQueryString(q)}`));
}

const logPath = (id: number | undefined) => `/timelog/${encodeURIComponent(String(id))}`;

export async function createTimelog(body: Record<string, unknown>): Promise<TimelogRecord> {
  return dataOf(await api.post<TimelogRecord>('/timelog', body, { silent: true }));
}

export async function updateTimelog(id: number | undefined, body: Record<string, unknown>): Promise<TimelogRecord> {
  return dataOf(await api.put<TimelogRecord>(logPath(id), body, { silent: true }));
}

export async function deleteTimelog(id: number | undefined): Promise<void> {
  await api.delete(logPath(id), undefined, { silent: true });
}

export async function clockIn(worksheetUuid: string, entryId: number | null): Promise<TimelogRecord> {
  return dataOf(await api.post<TimelogRecord>(`/worksheets/${encodeURIComponent(worksheetUuid)}/clockin`, { entryId }, { silent: true }));
}

export async function clockOut(log: TimelogRecord): Promise<void> {
  await api.post(`${logPath(log.id)}/out`, log, { silent: true });
}
