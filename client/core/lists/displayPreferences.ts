// Display preferences of list pages: saved per page key in local storage ("Apply" in the display
// options), and the current, unsaved state of each open page kept in memory (read by saved views).
import { z } from 'zod';
import { SortOrder } from '../domain/enums';
import { NO_GROUPING, type ColumnDef, type SortConfig } from './listTypes';

export const DISPLAY_PREFERENCES_KEY = 'ferrovex_display_preferences';

/** Table lists show columns; property-style lists (cards, boards) show properties. */
export type DisplayMode = 'columns' | 'properties';

export interface DisplayState {
  sortConfig: SortConfig | null;
  visibleColumns: string[];
  columnOrder: ColumnDef[];
  showArchived: boolean;
  groupBy: string;
  collapsedGroups: string[];
}

/** A page's current state: its display options and its filters (field → value). */
export interface PageState extends DisplayState {
  filters: Record<string, unknown>;
}

const storedSchema = z.object({
  sortConfig: z.object({ field: z.string(), order: z.enum(SortOrder) }).nullish(),
  visibleColumns: z.array(z.string()).optional(),
  visibleProperties: z.array(z.string()).optional(),
  columnOrder: z.array(z.looseObject({ key: z.string() })).optional(),
  showArchived: z.boolean().optional(),
  groupBy: z.string().optional(),
  collapsedGroups: z.array(z.string()).optional(),
});
export type StoredDisplayPreferences = z.infer<typeof storedSchema>;

function readAll(): Record<string, unknown> {
  try {
    const all = JSON.parse(localStorage.getItem(DISPLAY_PREFERENCES_KEY) ?? '{}');
    return all && typeof all === 'object' && !Array.isArray(all) ? all : {};
  } catch {
    return {};
  }
}

/** A page's saved preferences; unreadable ones count as none. */
export function readStoredPreferences(pageKey: string): StoredDisplayPreferences | null {
  const parsed = storedSchema.safeParse(readAll()[pageKey]);
  return parsed.success ? parsed.data : null;
}

function writeStored(pageKey: string, prefs: StoredDisplayPreferences | null): void {
  const all = readAll();
  if (prefs) all[pageKey] = prefs;
  else delete all[pageKey];
  localStorage.setItem(DISPLAY_PREFERENCES_KEY, JSON.stringify(all));
}

const openPages = new Map<string, PageState>();

/** The current state of an open page, if one is open under that key. */
export const currentPageState = (pageKey: string): PageState | undefined => openPages.get(pageKey);

type Subscriber = (state: DisplayState, source: unknown) => void;
const subscribers = new Map<string, Set<Subscriber>>();

/** The columns in the saved order: known saved keys first, then the others in their default order. */
export function orderColumns(defaults: ColumnDef[], keys: string[]): ColumnDef[] {
  const byKey = new Map(defaults.map((c) => [c.key, c]));
  const saved = keys.filter((k) => byKey.has(k)).map((k) => byKey.get(k)!);
  return [...saved, ...defaults.filter((c) => !keys.includes(c.key))];
}

export function useDisplayPreferences(
  pageKey: string,
  defaultColumns: ColumnDef[],
  supportArchived = false,
  supportGrouping = false,
  mode: DisplayMode = 'columns',
) {
  const known = new Set(defaultColumns.map((c) => c.key));

  const defaults = (): DisplayState => ({
    sortConfig: null,
    visibleColumns: defaultColumns.filter((c) => c.defaultVisible).map((c) => c.key),
    columnOrder: [...defaultColumns],
    showArchived: false,
    groupBy: NO_GROUPING,
    collapsedGroups: [],
  });

  /** The saved preferences over the defaults. */
  function load(): DisplayState {
    const stored = readStoredPreferences(pageKey);
    const state = defaults();
    if (!stored) return state;
    const visible = mode === 'columns' ? stored.visibleColumns : stored.visibleProperties;
    return {
      sortConfig: stored.sortConfig ?? null,
      visibleColumns: visible ? visible.filter((k) => known.has(k)) : state.visibleColumns,
      columnOrder: mode === 'columns' && stored.columnOrder ? orderColumns(defaultColumns, stored.columnOrder.map((c) => c.key)) : state.columnOrder,
      showArchived: supportArchived && stored.showArchived === true,
      groupBy: supportGrouping ? (stored.groupBy ?? NO_GROUPING) : NO_GROUPING,
      collapsedGroups: supportGrouping ? (stored.collapsedGroups ?? []) : [],
    };
  }

  function notify(state: DisplayState, source: unknown): void {
    for (const subscriber of subscribers.get(pageKey) ?? []) subscriber(state, source);
  }

  function save(state: DisplayState, source?: unknown): void {
    const prefs: StoredDisplayPreferences = { sortConfig: state.sortConfig };
    if (mode === 'columns') {
      prefs.visibleColumns = state.visibleColumns;
      prefs.columnOrder = state.columnOrder.map((c) => ({ ...c }));
    } else {
      prefs.visibleProperties = state.visibleColumns;
    }
    if (supportArchived) prefs.showArchived = state.showArchived;
    if (supportGrouping) {
      prefs.groupBy = state.groupBy;
      prefs.collapsedGroups = state.collapsedGroups;
    }
    writeStored(pageKey, prefs);
    notify(load(), source);
  }

  /** Forgets the saved preferences; gives the defaults. */
  function reset(source?: unknown): DisplayState {
    writeStored(pageKey, null);
    const state = defaults();
    notify(state, source);
    return state;
  }

  /** Calls back with the new preferences whenever they are saved or reset; returns the function that stops it. */
  function subscribe(subscriber: Subscriber): () => void {
    if (!subscribers.has(pageKey)) subscribers.set(pageKey, new Set());
    subscribers.get(pageKey)!.add(subscriber);
    return () => subscribers.get(pageKey)?.delete(subscriber);
  }

  /** Records the page's current state (undefined: the page is gone). */
  function syncCurrent(state: PageState | undefined): void {
    if (state) openPages.set(pageKey, state);
    else openPages.delete(pageKey);
  }

  return { load, save, reset, subscribe, syncCurrent, defaults };
}
