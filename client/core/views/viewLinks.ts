// Between a page and a saved view: which list a path shows, what to capture of it, and the way back.
import type { LocationQuery } from 'vue-router';
import { currentPageState, readStoredPreferences, type PageState } from '../lists/displayPreferences';
import { NO_GROUPING } from '../lists/listTypes';
import { isPlainObject, queryParams } from '../lists/listUrl';

const PAGE_KEYS: Record<string, string> = {
  '/': 'worksheets-board',
  worksheets: 'worksheets',
  invoices: 'invoices',
  customers: 'customers',
  mechs: 'mechs',
  products: 'products',
  timelogs: 'timelogs',
};

/** The list page key of a path: the whole path first, then its segments from the last. */
export function pageKeyOf(path: string): string | null {
  if (PAGE_KEYS[path]) return PAGE_KEYS[path];
  const segments = path.split('/').filter(Boolean);
  if (PAGE_KEYS[segments.join('/')]) return PAGE_KEYS[segments.join('/')];
  for (const segment of segments.reverse()) if (PAGE_KEYS[segment]) return PAGE_KEYS[segment];
  return null;
}

type CapturedState = Partial<Pick<PageState, 'sortConfig' | 'groupBy' | 'visibleColumns' | 'showArchived' | 'filters'>>;

/** The display options and filters of a page as view parameters. */
function stateParams(state: CapturedState): Record<string, unknown> {
  const params: Record<string, unknown> = {};
  if (state.sortConfig) {
    params.sort = state.sortConfig.field;
    params.order = state.sortConfig.order;
  }
  if (state.groupBy && state.groupBy !== NO_GROUPING) params.groupBy = state.groupBy;
  if (state.visibleColumns?.length) params.visibleColumns = state.visibleColumns;
  if (state.showArchived) params.showArchived = true;
  if (state.filters && Object.keys(state.filters).length) params.filters = state.filters;
  return params;
}

function parsedParam(value: string): unknown {
  try {
    return JSON.parse(value);
  } catch {
    return value;
  }
}

/** The route (path without query) and parameters of the current page, for a new view. */
export function captureCurrentPage(path: string, query: LocationQuery): { route: string; params: Record<string, unknown> } {
  const key = pageKeyOf(path);
  const saved = key ? readStoredPreferences(key) : null;
  const state: CapturedState = (key && currentPageState(key)) || {
    sortConfig: saved?.sortConfig ?? null,
    groupBy: saved?.groupBy,
    visibleColumns: saved?.visibleColumns ?? saved?.visibleProperties,
    showArchived: saved?.showArchived,
  };
  const params = stateParams(state);
  for (const [name, value] of Object.entries(queryParams(query))) params[name] = parsedParam(value);
  return { route: path, params };
}

const isEmptyParam = (value: unknown): boolean =>
  value === undefined ||
  value === null ||
  value === '' ||
  (Array.isArray(value) && value.length === 0) ||
  (isPlainObject(value) && Object.keys(value).length === 0);

/** The view's route with every non-empty parameter in its query (lists and objects as JSON). */
export function viewUrl(view: { route: string; params?: Record<string, unknown> | null }): string {
  const query = new URLSearchParams();
  for (const [name, value] of Object.entries(view.params ?? {})) {
    if (isEmptyParam(value)) continue;
    query.set(name, typeof value === 'object' ? JSON.stringify(value) : String(value));
  }
  const text = query.toString();
  return text ? `${view.route}?${text}` : view.route;
}
