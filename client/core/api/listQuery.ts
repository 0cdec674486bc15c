import type { FilterOperator, SortOrder } from '../domain/enums';

export type { FilterOperator };

type Scalar = string | number | boolean | Date;

export interface FilterCondition {
  field: string;
  operator: FilterOperator;
  value: Scalar | Scalar[];
}

export interface ListQuery {
  filters?: FilterCondition[];
  page?: number;
  limit?: number;
  sort?: string;
  order?: SortOrder;
}

export interface PagedList<T> {
  items: T[];
  total: number;
  page: number;
  limit?: number;
  totalPages: number;
}

const text = (v: Scalar): string => encodeURIComponent(v instanceof Date ? v.toISOString() : String(v));

/** Renders a list query as the query string of a path ("" when it has no part). */
export function renderListQuery(query: ListQuery = {}): string {
  const parts: string[] = [];
  if (query.page !== undefined) parts.push(`page=${query.page}`);
  if (query.limit !== undefined) parts.push(`limit=${query.limit}`);
  if (query.sort) {
    parts.push(`sort=${encodeURIComponent(query.sort)}`);
    if (query.order) parts.push(`order=${query.order}`);
  }
  for (const f of query.filters ?? []) {
    const value = Array.isArray(f.value) ? f.value.map(text).join(',') : text(f.value);
    parts.push(`${encodeURIComponent(f.field)}=${f.operator}=${value}`);
  }
  return parts.length ? `?${parts.join('&')}` : '';
}
