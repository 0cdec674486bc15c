import type { SortOrder } from '../domain/enums';
import type { FilterCondition, ListQuery, PagedList } from '../api/listQuery';

/** A column a list view offers. */
export interface ColumnDef {
  key: string;
  /** A translation key. */
  label: string;
  sortable?: boolean;
  /** The server's sort key, when it differs from key. */
  sortField?: string;
  defaultVisible?: boolean;
  /** A fixed width for tables laid out at fixed widths (any CSS length). */
  width?: string;
}

export interface SortConfig {
  field: string;
  order: SortOrder;
}

/** How a query parameter of the page's URL stands for one filter. */
export interface UrlParamMapping {
  param: string;
  field: string;
  parse: (value: string, params: Record<string, string>) => FilterCondition;
  /** When the list is grouped by this field, the parameter names the group to open first. */
  groupByField?: string;
}

/** One section of a grouped list. */
export interface ListGroup {
  key: string;
  label: string;
  color?: string;
  /** The condition selecting this group's rows. */
  filter: FilterCondition;
}

export type FetchPage<T = unknown> = (query: ListQuery) => Promise<PagedList<T>>;

export const PAGE_SIZE = 30;
export const PAGE_SIZES = [10, 30, 50, 100];
export const NO_GROUPING = 'none';
export const ARCHIVED_FIELD = 'archived';

/** Whether a condition carries a value worth sending (an empty list or text does not). */
export const hasValue = (condition: Pick<FilterCondition, 'value'>): boolean => {
  const v = condition.value as unknown;
  return !(v === undefined || v === null || v === '' || (Array.isArray(v) && v.length === 0));
};
