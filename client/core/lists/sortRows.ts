import type { SortConfig } from './listTypes';

const isBlank = (value: unknown): boolean => value === undefined || value === null || value === '';

/**
 * A copy of rows in the list's sort, for lists the server answers whole: texts compared as the
 * reader expects (accents and case aside, numbers within texts by value), empty values last.
 */
export function sortRows<R extends Record<string, unknown>>(rows: R[], sort: SortConfig | null | undefined): R[] {
  if (!sort) return rows;
  const direction = sort.order === 'desc' ? -1 : 1;
  return [...rows].sort((a, b) => {
    const x = a[sort.field];
    const y = b[sort.field];
    if (isBlank(x) || isBlank(y)) return Number(isBlank(x)) - Number(isBlank(y));
    return direction * String(x).localeCompare(String(y), undefined, { sensitivity: 'base', numeric: true });
  });
}
