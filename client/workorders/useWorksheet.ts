// The state of one open work order: the record, its lines, its totals and the status catalogue.
// Each load stores its own answer; a failure leaves what was there.
import { ref, shallowRef } from 'vue';
import type { Plain } from '../core/records/BaseObj';
import type { WorkorderObj } from './WorkorderObj';
import type { WorksheetTotals } from './workorderApi';
import type { StatusCatalogue, WorksheetStatus } from './statusService';
import { getOne, getStatuses, getTotals, listEntries } from './worksheetService';

export function useWorksheet() {
  const worksheet = shallowRef<WorkorderObj | null>(null);
  const entries = ref<Plain[]>([]);
  const statuses = ref<StatusCatalogue<WorksheetStatus>>({});
  const totals = ref<WorksheetTotals | null>(null);
  const loading = ref(false);

  const swallow = async <T>(request: Promise<T>, keep: (value: T) => void): Promise<void> => {
    try {
      keep(await request);
    } catch {
      /* the view shows what it has */
    }
  };

  const fetchWorksheet = (uuid: string) => swallow(getOne(uuid), (w) => (worksheet.value = w));
  const fetchEntries = (uuid: string) => swallow(listEntries(uuid), (answer) => (entries.value = answer.list));
  const fetchTotals = (uuid: string) => swallow(getTotals(uuid), (t) => (totals.value = t));
  const fetchStatuses = () => swallow(getStatuses(), (c) => (statuses.value = c));

  /** Loads the four parts at once; `loading` until all have answered. */
  async function loadAll(uuid: string | undefined): Promise<void> {
    if (!uuid) return;
    loading.value = true;
    await Promise.all([fetchWorksheet(uuid), fetchEntries(uuid), fetchTotals(uuid), fetchStatuses()]);
    loading.value = false;
  }

  const refresh = () => loadAll(worksheet.value?.uuid);

  function clear(): void {
    worksheet.value = null;
    entries.value = [];
    loading.value = false;
  }

  return { worksheet, entries, statuses, totals, loading, fetchWorksheet, fetchEntries, fetchTotals, fetchStatuses, loadAll, refresh, clear };
}
