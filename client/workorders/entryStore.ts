// The lines of the open work order (or invoice) and what is done to them: creation with the lines the
// server adds, update, deletion, the price back to the catalogue's or removed. Every write sets
// `saving`, clears the errors first, keeps its failure in `errors` and throws it on.
import { defineStore } from 'pinia';
import { computed, ref } from 'vue';
import { toast } from '../core/notifications/toast';
import { t } from '../core/i18n/i18n';
import { getCatalogue, type StatusCatalogue } from './statusService';
import { newEntry, isEntryEdited, pickItem, type CatalogueItem, type EntryOwners, type EntryRecord } from './entryRules';
import * as service from './entryService';

export const useEntryStore = defineStore('entryStore', () => {
  const entries = ref<EntryRecord[]>([]);
  const current = ref<EntryRecord | null>(null);
  const saving = ref(false);
  const errors = ref<unknown[]>([]);
  const entry_status = ref<StatusCatalogue>({});

  const services = computed(() => entries.value.filter((e) => e.type === 'SERVICE'));
  const products = computed(() => entries.value.filter((e) => e.type === 'PRODUCT'));
  const unclassified = computed(() => entries.value.filter((e) => e.type === 'UNCLASSIFIED'));

  async function writing<T>(run: () => Promise<T>): Promise<T> {
    saving.value = true;
    errors.value = [];
    try {
      return await run();
    } catch (e) {
      errors.value = [e];
      throw e;
    } finally {
      saving.value = false;
    }
  }

  const replace = (saved: EntryRecord) => (entries.value = entries.value.map((e) => (e.id === saved.id ? saved : e)));

  /** Creates the line; the lines the server adds follow it, with a notice of how many. */
  const create = (entry: EntryRecord, owners: EntryOwners): Promise<EntryRecord> =>
    writing(async () => {
      const { autoCreatedEntries, ...created } = await service.createEntry(entry, owners);
      const saved = { ...entry, ...created } as EntryRecord;
      const autos = autoCreatedEntries ?? [];
      entries.value = [...entries.value, saved, ...autos];
      if (autos.length) toast({ type: 'info', title: t('entry.message.productsAutoAdded', { count: autos.length }) });
      current.value = saved;
      return saved;
    });

  const update = (entry: EntryRecord): Promise<EntryRecord> =>
    writing(async () => {
      if (entry.id === undefined || entry.id === null) throw new Error('Entry ID is required for update');
      const saved = (await service.updateEntry(entry)) ?? entry;
      replace(saved);
      current.value = saved;
      return saved;
    });

  const remove = (id: number | undefined): Promise<void> =>
    writing(async () => {
      await service.deleteEntry(id);
      entries.value = entries.value.filter((e) => e.id !== id);
      if (current.value?.id === id) current.value = null;
    });

  /** The line back on its catalogue item's price; the price now in force replaces the line's. */
  const resetPrice = (id: number | undefined): Promise<EntryRecord['price']> =>
    writing(async () => {
      const price = await service.resetEntryPrice(id);
      entries.value = entries.value.map((e) => (e.id === id ? { ...e, price } : e));
      return price;
    });

  const removeCustomPrice = (id: number | undefined): Promise<void> =>
    writing(async () => {
      await service.removeEntryPrice(id);
      entries.value = entries.value.map((e) => (e.id === id ? { ...e, price: null } : e));
    });

  async function fetchStatuses(): Promise<void> {
    entry_status.value = await getCatalogue('entry');
  }

  return {
    entries, current, saving, errors, entry_status, services, products, unclassified,
    newEntry: (type: string = 'SERVICE', overrides: Partial<EntryRecord> = {}) => newEntry(type, entry_status.value, overrides),
    isEdited: isEntryEdited,
    applyRelatedItem: (entry: EntryRecord, item: CatalogueItem, useName: boolean) => pickItem(entry, item, useName),
    create, update, remove, resetPrice, removeCustomPrice, fetchStatuses,
    clearErrors: () => void (errors.value = []),
  };
});
