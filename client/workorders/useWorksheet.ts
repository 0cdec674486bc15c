// The state of one open work order: the record, its lines, its totals and the status catalogue.
// Each load stores its own answer; a failure leaves what was there and is named in `failed` until
// that part loads again, so a view never shows an empty list it could not read.
import { ref, shallowRef } from 'vue';
import type { Plain } from '../core/records/BaseObj';
import type { WorkorderObj } from './WorkorderObj';
import type { WorksheetTotals } from './workorderApi';
import type { StatusCatalogue, WorksheetStatus } from './statusService';
import { getOne, getStatuses, getTotals, listEntries } from './worksheetService';

type Part = 'worksheet' | 'entries' | 'totals' | 'statuses';

export function useWorksheet() {
  const worksheet = shallowRef<WorkorderObj | null>(null);
  const entries = ref<Plain[]>([]);
  const statuses = ref<StatusCatalogue<WorksheetStatus>>({});
  const totals = ref<WorksheetTotals | null>(null);
  const loading = ref(false);
  const failed = ref<Set<Part>>(new Set());

  const swallow = async <T>(part: Part, request: Promise<T>, keep: (value: T) => void): Promise<void> => {
    try {
      keep(await request);
      failed.value.delete(part);
    } catch {
      failed.value.add(part);
    }
  };

  const fetchWorksheet = (uuid: string) => swallow('worksheet', getOne(uuid), (w) => (worksheet.value = w));
  const fetchEntries = (uuid: string) => swallow('entries', listEntries(uuid), (answer) => (entries.value = answer.list));
  const fetchTotals = (uuid: string) => swallow('totals', getTotals(uuid), (t) => (totals.value = t));
  const fetchStatuses = () => swallow('statuses', getStatuses(), (c) => (statuses.value = c));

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

  return { worksheet, entries, statuses, totals, loading, failed, fetchWorksheet, fetchEntries, fetchTotals, fetchStatuses, loadAll, refresh, clear };
}
