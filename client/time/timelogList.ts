// What the time-log list and its print share: the list's filters as the server's parameters, the
// address parameters, the period presets, the cells of a log, and the printed document's address.
import type { FilterCondition, ListQuery } from '../core/api/listQuery';
import type { UrlParamMapping } from '../core/lists/listTypes';
import { formatDate, formatTime, type DateTimePrefs } from '../core/i18n/dates';
import { userDisplayName } from '../core/domain/displayNames';
import type { TimelogQuery, TimelogRecord } from './timelogService';

const list = (value: FilterCondition['value']): string[] => [value].flat().map(String).filter(Boolean);

/** The list's query as the time-log request's plain parameters. */
export function timelogParams(q: ListQuery): TimelogQuery {
  const out: TimelogQuery = { page: q.page, limit: q.limit, sort: q.sort, order: q.order };
  for (const f of q.filters ?? []) {
    if (f.field === 'userUuid') out.userUuid = list(f.value);
    else if (f.field === 'workorderUuid') out.workorder = list(f.value)[0];
    else if (f.field === 'startTime') {
      const [start, end] = list(f.value);
      out.startDate = start;
      out.endDate = end ?? start;
    }
  }
  return out;
}

/** The address parameters of the list: technicians, period, work order. */
export const TIMELOG_URL_PARAMS: UrlParamMapping[] = [
  { param: 'userUuid', field: 'userUuid', groupByField: 'technician', parse: (v) => ({ field: 'userUuid', operator: 'IS', value: v.split(',').filter(Boolean) }) },
  { param: 'startDate', field: 'startTime', parse: (v, p) => ({ field: 'startTime', operator: 'BETWEEN', value: [v, p.endDate || v] }) },
  { param: 'worksheetUuid', field: 'workorderUuid', parse: (v) => ({ field: 'workorderUuid', operator: 'IS', value: v }) },
];

export type PeriodPreset = '7d' | '30d' | '90d' | '6m' | '12m';

/** The presets' labels are the same in both languages. */
export const PERIOD_PRESETS: { value: PeriodPreset; label: string }[] = [
  { value: '7d', label: '7 derniers jours' },
  { value: '30d', label: '30 derniers jours' },
  { value: '90d', label: '90 derniers jours' },
  { value: '6m', label: '6 derniers mois' },
  { value: '12m', label: '12 derniers mois' },
];

/** A preset's start and end, the UTC calendar dates of today less the period and of today. */
export function presetRange(preset: PeriodPreset, now: Date = new Date()): [string, string] {
  const start = new Date(now);
  const n = Number.parseInt(preset, 10);
  if (preset.endsWith('d')) start.setUTCDate(start.getUTCDate() - n);
  else start.setUTCMonth(start.getUTCMonth() - n);
  return [start.toISOString().slice(0, 10), now.toISOString().slice(0, 10)];
}

/** The cells of a log as the table and the print show them. */
export function timelogCells(log: TimelogRecord, prefs: DateTimePrefs) {
  const day = log.date ?? log.startTime;
  return {
    date: day ? formatDate(log.date ? `${log.date}T12:00:00Z` : day, log.date ? { ...prefs, timezone: 'UTC' } : prefs) : '',
    technician: log.user?.fullname || log.user?.username || 'N/A',
    startTime: log.startTime ? formatTime(log.startTime, prefs) : 'N/A',
    endTime: log.endTime ? formatTime(log.endTime, prefs) : 'N/A',
    duration: Number(log.duration ?? 0).toFixed(2),
  };
}

/** A technician group's label: full name, else user name, else e-mail, else Unknown. */
export const technicianLabel = (user: Parameters<typeof userDisplayName>[0]) => userDisplayName(user) || 'Unknown';

/**
 * The printed time log's API path: the list's address query (its single-valued parameters) with, when
 * logs are selected, `ids` = their ids joined by commas in place of any earlier selection.
 */
export function timelogPrintPath(query: Record<string, unknown>, selected: Iterable<number | string> = []): string {
  const params = new URLSearchParams();
  for (const [key, value] of Object.entries(query)) if (typeof value === 'string' && key !== 'ids') params.set(key, value);
  const ids = [...selected].map(String);
  if (ids.length) params.set('ids', ids.join(','));
  else if (typeof query.ids === 'string' && query.ids) params.set('ids', query.ids);
  const search = params.toString();
  return search ? `/timelog/print?${search}` : '/timelog/print';
}
