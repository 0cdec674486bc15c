// Reading and writing the list state carried by a page's URL.
import type { LocationQuery } from 'vue-router';
import type { FilterCondition } from '../api/listQuery';
import { hasValue } from './listTypes';

/** Parameters that carry display options (as saved views write them). */
export const DISPLAY_PARAMS = ['sort', 'order', 'groupBy', 'visibleColumns', 'showArchived'] as const;

/** A query's parameters as texts (the first value of a repeated one). */
export function queryParams(query: LocationQuery): Record<string, string> {
  const params: Record<string, string> = {};
  for (const [key, value] of Object.entries(query)) {
    const first = Array.isArray(value) ? value[0] : value;
    if (first !== null && first !== undefined) params[key] = first;
  }
  return params;
}

/** The same text for the same parameters, whatever their order. */
export const queryKey = (query: LocationQuery | Record<string, unknown>): string =>
  JSON.stringify(Object.keys(query).sort().map((k) => [k, query[k]]));

/** Parameters that carry the page shown and its size (the paged list keeps them). */
export const PAGING_PARAMS = ['page', 'limit'];

/** queryKey without the paging: what the sort, columns and filters are read from. */
export const stateKey = (query: LocationQuery): string =>
  queryKey(Object.fromEntries(Object.entries(query).filter(([k]) => !PAGING_PARAMS.includes(k))));

export function parseJson(text: string | undefined): unknown {
  if (text === undefined) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

export const isPlainObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** The `filters` parameter (field → value) as conditions: each non-empty entry as field IS value-list. */
export const conditionsFromFiltersParam = (filters: Record<string, unknown>): FilterCondition[] =>
  Object.entries(filters)
    .filter(([, value]) => hasValue({ value: value as FilterCondition['value'] }))
    .map(([field, value]) => ({ field, operator: 'IS', value: (Array.isArray(value) ? value : [value]) as FilterCondition['value'] }));

/** A condition's value as a URL parameter: a list joined with ",". */
export function paramValue(value: FilterCondition['value']): string {
  const text = (v: unknown) => (v instanceof Date ? v.toISOString() : String(v));
  return Array.isArray(value) ? value.map(text).join(',') : text(value);
}

/** Conditions as a map field → value, skipping those without a value. */
export const filtersMap = (conditions: FilterCondition[]): Record<string, unknown> =>
  Object.fromEntries(conditions.filter(hasValue).map((c) => [c.field, c.value]));
