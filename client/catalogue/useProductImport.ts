// The import of a CSV file of products: the check as soon as a file is chosen, the column mapping the
// service proposes, then the job, asked for its status every 2 s while it runs.
import { computed, onScopeDispose, reactive, ref } from 'vue';
import { t } from '../core/i18n/i18n';
import { toast } from '../core/notifications/toast';
import { getImportStatus, startImport, validateImport, type ImportJob, type ImportValidation } from './productService';

export const IMPORT_POLL_MS = 2000;

export const IMPORT_FIELDS = [
  ['IMPORT_FIELD_PRODUCT_CODE', 'Code produit'],
  ['IMPORT_FIELD_PRODUCT_NAME', 'Nom du produit'],
  ['IMPORT_FIELD_QUANTITY', 'Quantité'],
  ['IMPORT_FIELD_SELL_PRICE', 'Prix de vente'],
  ['IMPORT_FIELD_COST', 'Coût unitaire'],
  ['IMPORT_FIELD_MARKUP_PERCENT', 'Marge %'],
  ['IMPORT_FIELD_MARKUP_AMOUNT', 'Montant de la marge'],
  ['IMPORT_FIELD_TRACKED', "Suivi d'inventaire"],
  ['IMPORT_FIELD_MIN_QUANTITY', 'Seuil minimum'],
  ['IMPORT_FIELD_MAX_QUANTITY', 'Seuil maximum'],
  ['IMPORT_FIELD_CATEGORY', 'Catégorie'],
  ['IMPORT_FIELD_MANUFACTURER', 'Manufacturier'],
  ['IMPORT_FIELD_MANUFACTURER_CODE', 'Code manufacturier'],
  ['IMPORT_FIELD_BARCODE', 'Code à barres (CUP)'],
] as const;
export const IGNORE_FIELD = 'IGNORE_FIELD';

export type ImportStep = 1 | 2 | 3;

/** `done` is called after a completed import (the list reloads, the dialog closes). */
export function useProductImport(done: () => void) {
  const file = ref<File | null>(null);
  const checking = ref(false);
  const checkFailed = ref(false);
  const validation = ref<ImportValidation | null>(null);
  const mapping = ref<Record<string, string>>({});
  const open = reactive(new Set<ImportStep>([1]));
  const job = ref<ImportJob | null>(null);
  const running = ref(false);
  let timer: ReturnType<typeof setTimeout> | undefined;
  let chosen = 0;

  const canStart = computed(() => !!validation.value?.isValid && !!file.value && !running.value);
  const hasPreview = computed(() => !!validation.value?.preview.length);

  function reset(): void {
    clearTimeout(timer);
    chosen++;
    file.value = null;
    checking.value = false;
    checkFailed.value = false;
    validation.value = null;
    mapping.value = {};
    job.value = null;
    running.value = false;
    open.clear();
    open.add(1);
  }

  /** A chosen file is checked at once; its valid rows open the preview, a valid file the mapping too. */
  async function choose(chosenFile: File | null): Promise<void> {
    reset();
    if (!chosenFile) return;
    const ticket = chosen;
    file.value = chosenFile;
    checking.value = true;
    try {
      const answer = await validateImport(chosenFile);
      if (ticket !== chosen) return;
      validation.value = answer;
      mapping.value = { ...answer.fieldMapping };
      if (answer.summary.validRows > 0) {
        open.delete(1);
        open.add(2);
        if (answer.isValid) open.add(3);
      }
    } catch {
      if (ticket === chosen) checkFailed.value = true;
    } finally {
      if (ticket === chosen) checking.value = false;
    }
  }

  function toggle(step: ImportStep): void {
    if (!open.delete(step)) open.add(step);
  }

  async function poll(jobId: string): Promise<void> {
    try {
      const status = await getImportStatus(jobId);
      if (!running.value) return;
      job.value = status;
      if (status.status === 'processing') {
        timer = setTimeout(() => void poll(jobId), IMPORT_POLL_MS);
        return;
      }
      running.value = false;
      if (status.status === 'completed') {
        toast({ type: 'success', title: t('product.import.success', { created: status.result?.created ?? 0, updated: status.result?.updated ?? 0 }) });
        reset();
        done();
      } else {
        toast({ type: 'error', title: `${t('product.import.failed')}${status.error ?? ''}` });
      }
    } catch {
      // The status could not be read: stop waiting.
      running.value = false;
    }
  }

  async function start(): Promise<void> {
    if (!canStart.value || !file.value) return;
    running.value = true;
    job.value = null;
    try {
      const { jobId } = await startImport(file.value, mapping.value);
      await poll(jobId);
    } catch {
      running.value = false;
      toast({ type: 'error', title: t('product.import.startFailed') });
    }
  }

  onScopeDispose(() => clearTimeout(timer));

  return { file, checking, checkFailed, validation, mapping, open, job, running, canStart, hasPreview, choose, toggle, start, reset };
}
