// The workboard's state without the page: its properties, the columns a catalogue gives, what a card
// shows, and a move with its undo. Each column holds the cards loaded so far, in the board's order.
import type { FilterCondition } from '../core/api/listQuery';
import type { ColumnDef, SortConfig } from '../core/lists/listTypes';
import type { StatusCatalogue, WorksheetStatus } from './statusService';
import type { WorksheetRecord } from './workorderApi';

/** The card's properties: what the display options show, hide and sort by. */
export const CARD_PROPERTIES: ColumnDef[] = [
  { key: 'worksheetId', label: 'label.id', sortable: true, defaultVisible: true },
  { key: 'entries', label: 'label.entries', defaultVisible: true },
  { key: 'insights', label: 'label.percent', defaultVisible: true },
  { key: 'vehicle', label: 'label.vehicle', defaultVisible: true },
  { key: 'company', label: 'label.company', defaultVisible: true },
  { key: 'technician', label: 'label.technician', sortable: true, sortField: 'userId', defaultVisible: false },
  { key: 'statusId', label: 'label.status', sortable: true, defaultVisible: false },
  { key: 'updatedAt', label: 'label.lastUpdated', sortable: true, defaultVisible: true },
];

export const BOARD_PAGE_SIZE = 20;
/** The board's own order: a column sorted by its cards' places. */
export const MANUAL_SORT: SortConfig = { field: 'order', order: 'asc' };
/** Lines that only carry logged time; a card does not name them. */
const TIMELOG_ENTRY = '__TIMELOG__';

export interface BoardSection {
  group: string;
  statuses: WorksheetStatus[];
}

/** The catalogue's groups that have statuses, in the catalogue's order, each with its statuses in order. */
export const boardSections = (catalogue: StatusCatalogue<WorksheetStatus> | null | undefined): BoardSection[] =>
  Object.entries(catalogue ?? {})
    .filter(([, statuses]) => Array.isArray(statuses) && statuses.length > 0)
    .map(([group, statuses]) => ({ group, statuses }));

/**
 * The query of one column: the board's filters with the column's status in place of the status
 * filter. Null when the status filter leaves the column out (it is not asked for).
 */
export function columnFilters(filters: FilterCondition[], status: WorksheetStatus): FilterCondition[] | null {
  const byName = filters.find((c) => c.field === 'status');
  const names = byName ? [byName.value].flat().map(String) : [];
  if (names.length && !names.includes(status.name)) return null;
  return [...filters.filter((c) => c.field !== 'status' && c.field !== 'statusId'), { field: 'statusId', operator: 'IS', value: [status.id] }];
}

/** A column's cards and what is known of the rest of it. */
export interface ColumnState {
  cards: WorksheetRecord[];
  /** How many cards the column holds on the server (null until its first page answers). */
  total: number | null;
  /** The last page loaded (0: none yet). */
  page: number;
  loading: boolean;
  error: string | null;
}

export const emptyColumn = (): ColumnState => ({ cards: [], total: null, page: 0, loading: false, error: null });

/** Placeholder cards: what the column holds beyond the cards loaded (its status's count until its first answer). */
export function placeholders(column: ColumnState | undefined, status: WorksheetStatus): number {
  const total = column?.total ?? status.count ?? 0;
  return Math.max(0, total - (column?.cards.length ?? 0));
}

/** Whether the column holds cards not loaded yet. */
export const hasMore = (column: ColumnState): boolean => column.total === null || column.cards.length < column.total;

/** The progress of a card: DONE over the total, in percent (0 without lines). */
export function progressOf(card: Pick<WorksheetRecord, 'insights'>): number {
  const done = card.insights?.DONE ?? 0;
  const total = card.insights?.total ?? 0;
  return total > 0 ? (done / total) * 100 : 0;
}

/** The names of a card's lines, the time-log line aside. */
export const entriesSummary = (card: Pick<WorksheetRecord, 'entries'>): string =>
  (card.entries ?? [])
    .map((e) => e.name || e.content || 'UNKNOWN')
    .filter((name) => name !== TIMELOG_ENTRY)
    .join(', ');

/** Where a card stands: its column and its index there. */
export interface CardPlace {
  statusId: number;
  index: number;
}

export type Columns = Map<number, ColumnState>;

export function findCard(columns: Columns, uuid: string): (CardPlace & { card: WorksheetRecord }) | null {
  for (const [statusId, column] of columns) {
    const index = column.cards.findIndex((c) => c.uuid === uuid);
    if (index >= 0) return { statusId, index, card: column.cards[index]! };
  }
  return null;
}

/**
 * Moves the card to the index of the column of the status (clamped to the cards loaded there), with
 * its status; the totals follow. Answers where it was, for the undo, or null when it is not on the
 * board. The columns' arrays are replaced, never changed in place.
 */
export function moveCard(columns: Columns, uuid: string, to: CardPlace): CardPlace | null {
  const from = findCard(columns, uuid);
  if (!from) return null;
  const source = columns.get(from.statusId)!;
  const card: WorksheetRecord = { ...from.card, statusId: to.statusId };
  const remaining = source.cards.filter((c) => c.uuid !== uuid);
  const sameColumn = from.statusId === to.statusId;
  if (!sameColumn) columns.set(from.statusId, { ...source, cards: remaining, total: source.total === null ? null : source.total - 1 });
  const target = sameColumn ? { ...source, cards: remaining } : (columns.get(to.statusId) ?? emptyColumn());
  const cards = [...target.cards];
  cards.splice(Math.max(0, Math.min(to.index, cards.length)), 0, card);
  const total = sameColumn ? source.total : target.total === null ? null : target.total + 1;
  columns.set(to.statusId, { ...target, cards, total });
  return { statusId: from.statusId, index: from.index };
}

/** The card as the server answered it, where it stands now. */
export function replaceCard(columns: Columns, card: WorksheetRecord): void {
  const at = card.uuid ? findCard(columns, card.uuid) : null;
  if (!at) return;
  const column = columns.get(at.statusId)!;
  columns.set(at.statusId, { ...column, cards: column.cards.map((c, i) => (i === at.index ? { ...c, ...card, statusId: at.statusId } : c)) });
}

/** Appends a page to a column, leaving out cards it already holds (a move can have brought them). */
export function appendPage(column: ColumnState, items: WorksheetRecord[], total: number, page: number): ColumnState {
  const known = new Set(column.cards.map((c) => c.uuid));
  return { ...column, cards: [...column.cards, ...items.filter((c) => !known.has(c.uuid))], total, page, error: null };
}

export type Step = 'left' | 'right' | 'up' | 'down';

/**
 * Where a step of the keyboard takes a card: up and down within its column, left and right to the
 * same height of the next column in board order. Null at an edge.
 */
export function stepTarget(columns: Columns, order: number[], uuid: string, step: Step): CardPlace | null {
  const at = findCard(columns, uuid);
  if (!at) return null;
  if (step === 'up' || step === 'down') {
    const index = at.index + (step === 'up' ? -1 : 1);
    return index < 0 || index >= columns.get(at.statusId)!.cards.length ? null : { statusId: at.statusId, index };
  }
  const statusId = order[order.indexOf(at.statusId) + (step === 'left' ? -1 : 1)];
  if (statusId === undefined || order.indexOf(at.statusId) < 0) return null;
  return { statusId, index: Math.min(at.index, columns.get(statusId)?.cards.length ?? 0) };
}
