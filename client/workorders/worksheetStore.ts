// The status catalogues as the views share them: every view that shows statuses fetches its
// catalogue when it opens. A failed fetch keeps what the store had and tells nobody.
import { defineStore } from 'pinia';
import { ref } from 'vue';
import { getCatalogue, type StatusCatalogue, type StatusKind, type StatusRecord, type WorksheetStatus } from './statusService';

function catalogueStore<S extends StatusRecord>(kind: StatusKind) {
  return () => {
    const catalogue = ref<StatusCatalogue<S>>({});
    /** The first answer came. */
    const loaded = ref(false);
    /** The last fetch failed (a view with nothing to show offers to try again). */
    const failed = ref(false);

    async function fetch(): Promise<void> {
      try {
        catalogue.value = await getCatalogue<S>(kind);
        loaded.value = true;
        failed.value = false;
      } catch {
        failed.value = true;
      }
    }

    return { catalogue, loaded, failed, fetch };
  };
}

/** The work-order statuses (`/worksheet-status`). */
export const useWorksheetStatusStore = defineStore('worksheetStatus', catalogueStore<WorksheetStatus>('worksheet'));

/** The entry (task) statuses (`/status`). */
export const useEntryStatusStore = defineStore('entry_status', catalogueStore<StatusRecord>('entry'));
