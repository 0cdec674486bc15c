// The workboard's controller: its display options and filters (kept in step with the address and the
// saved preferences under `worksheets-board`), one column per status loaded page by page, and the
// moves, kept at once on the board and undone when the server refuses them.
import { computed, onBeforeUnmount, onMounted, shallowRef, watch } from 'vue';
import { storeToRefs } from 'pinia';
import { resolveErrorMessage } from '../core/api/errorMessage';
import type { FerrovexError } from '../core/api/FerrovexError';
import { defineFilterStore } from '../core/lists/filterStore';
import { useListPage } from '../core/lists/useListPage';
import { ARCHIVED_FIELD, hasValue } from '../core/lists/listTypes';
import { t } from '../core/i18n/i18n';
import { toast } from '../core/notifications/toast';
import { flatStatuses, type WorksheetStatus } from './statusService';
import { useWorksheetStatusStore } from './worksheetStore';
import { getAll, move as sendMove } from './workorderApi';
import {
  BOARD_PAGE_SIZE,
  CARD_PROPERTIES,
  MANUAL_SORT,
  appendPage,
  boardSections,
  columnFilters,
  emptyColumn,
  findCard,
  hasMore,
  moveCard,
  replaceCard,
  stepTarget,
  type CardPlace,
  type Step,
  type ColumnState,
  type Columns,
} from './workboard';

export const useWorkboardFilters = defineFilterStore('workboard');

export function useWorkboard() {
  const filterStore = useWorkboardFilters();
  const page = useListPage({ pageKey: 'worksheets-board', defaultColumns: CARD_PROPERTIES, supportArchived: true, filterStore, mode: 'properties' });
  const statusStore = useWorksheetStatusStore();
  const { catalogue, loaded: statusesLoaded, failed: statusesFailed } = storeToRefs(statusStore);
  const sections = computed(() => boardSections(catalogue.value));
  const statuses = computed(() => flatStatuses(catalogue.value));
  const columns = shallowRef<Columns>(new Map());
  const manual = () => !page.sortConfig.value || page.sortConfig.value.field === MANUAL_SORT.field;

  const shownFilters = () => filterStore.filters.filter(hasValue);
  /** Each change of the columns is a new map: the board redraws what changed. */
  function update(change: (next: Columns) => void): void {
    const next = new Map(columns.value);
    change(next);
    columns.value = next;
  }
  const setColumn = (statusId: number, patch: Partial<ColumnState>) =>
    update((next) => next.set(statusId, { ...(next.get(statusId) ?? emptyColumn()), ...patch }));

  /** Each load of the whole board; answers of an earlier one are dropped. */
  let run = 0;
  async function loadPage(status: WorksheetStatus, pageNumber: number): Promise<void> {
    const filters = columnFilters(shownFilters(), status);
    if (!filters) return;
    const mine = run;
    setColumn(status.id, { loading: true });
    const sort = manual() ? MANUAL_SORT : page.sortConfig.value!;
    try {
      const answer = await getAll(filters, pageNumber, BOARD_PAGE_SIZE, sort.field, sort.order);
      if (mine !== run) return;
      update((next) => next.set(status.id, { ...appendPage(next.get(status.id) ?? emptyColumn(), answer.items, answer.total, pageNumber), loading: false }));
    } catch (e) {
      if (mine === run) setColumn(status.id, { loading: false, error: resolveErrorMessage(e as FerrovexError) });
    }
  }

  /** Every column again from its first page (a column the status filter leaves out stays empty). */
  function reload(): void {
    run++;
    const next: Columns = new Map();
    for (const status of statuses.value) next.set(status.id, columnFilters(shownFilters(), status) ? emptyColumn() : { ...emptyColumn(), total: 0 });
    columns.value = next;
    for (const status of statuses.value) void loadPage(status, 1);
  }

  /** The next page of a column, when it has one and none is on its way. */
  function loadMore(statusId: number): void {
    const column = columns.value.get(statusId);
    const status = statuses.value.find((s) => s.id === statusId);
    if (!column || !status || column.loading || column.error || !hasMore(column)) return;
    void loadPage(status, column.page + 1);
  }

  /** A column's failed page, once more. */
  function retryColumn(statusId: number): void {
    const column = columns.value.get(statusId);
    const status = statuses.value.find((s) => s.id === statusId);
    if (!column || !status) return;
    setColumn(statusId, { error: null });
    void loadPage(status, column.page + 1);
  }

  /** The statuses whose columns are asked for, in board order (where the keyboard moves a card). */
  const boardOrder = computed(() => statuses.value.filter((s) => columnFilters(shownFilters(), s)).map((s) => s.id));

  /** Loading is over: every column asked for has answered. */
  const settled = computed(() => statusesLoaded.value && [...columns.value.values()].every((c) => !c.loading && (c.total !== null || c.error)));
  const requested = computed(() => boardOrder.value.map((id) => columns.value.get(id)));
  /** Nothing could be loaded: the board shows the failure with a retry, never an empty board. */
  const failure = computed<string | null>(() => {
    if (statusesFailed.value && !statusesLoaded.value) return t('list.loadFailed');
    const asked = requested.value;
    if (!asked.length || asked.some((c) => !c || c.cards.length || !c.error)) return null;
    return asked[0]!.error;
  });
  /** No work order at all (the filters other than archived ask for nothing). */
  const empty = computed(
    () =>
      settled.value &&
      !failure.value &&
      [...columns.value.values()].every((c) => c.total === 0 && !c.error) &&
      !shownFilters().some((c) => c.field !== ARCHIVED_FIELD),
  );

  async function retry(): Promise<void> {
    if (!statusesLoaded.value) await statusStore.fetch();
    if (statusesLoaded.value) reload();
  }

  /**
   * Moves a card: at once on the board, then on the server; a refusal puts it back where it was and
   * says so. Several moves may be under way; each undoes only itself.
   */
  async function move(uuid: string, to: CardPlace): Promise<void> {
    const before = findCard(columns.value, uuid);
    if (!before || (before.statusId === to.statusId && before.index === to.index)) return;
    update((next) => moveCard(next, uuid, to));
    try {
      const saved = await sendMove(uuid, to.statusId, to.index);
      update((next) => replaceCard(next, saved));
    } catch (e) {
      update((next) => {
        if (moveCard(next, uuid, { statusId: before.statusId, index: before.index })) replaceCard(next, before.card);
      });
      toast({ type: 'error', title: t('workboard.error.move', { number: before.card.worksheetId }), message: resolveErrorMessage(e as FerrovexError) });
    }
  }

  let stop: (() => void) | undefined;
  onMounted(async () => {
    stop = page.initialize();
    await statusStore.fetch();
    // Unless the filters from the address or the catalogue's answer have started it already.
    if (statusesLoaded.value && run === 0) reload();
  });
  onBeforeUnmount(() => stop?.());
  // Other filters, another sort, another catalogue: the board again.
  watch([() => JSON.stringify(shownFilters()), () => JSON.stringify(page.sortConfig.value), () => statuses.value.map((s) => s.id).join()], (now, was) => {
    if (statusesLoaded.value && String(now) !== String(was)) reload();
  });

  /** A step of the keyboard: the same move as a drop. */
  async function step(uuid: string, direction: Step): Promise<void> {
    const to = stepTarget(columns.value, boardOrder.value, uuid, direction);
    if (to) await move(uuid, to);
  }

  return { page, filterStore, sections, columns, statusesLoaded, settled, failure, empty, loadMore, retryColumn, retry, move, step };
}
