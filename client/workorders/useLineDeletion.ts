// Deleting a line from a work order's table: one at a time per line, then the page reads again.
import { ref } from 'vue';
import { EntryObj } from './EntryObj';
import type { EntryRecord } from './entryRules';

export function useLineDeletion(done: () => void, tell: { deleted: () => void; refused: (e: unknown) => void }) {
  const deleting = ref<number | null>(null);
  async function remove(entry: EntryRecord): Promise<void> {
    deleting.value = entry.id ?? null;
    try {
      await new EntryObj(entry).delete();
      tell.deleted();
      done();
    } catch (e) {
      tell.refused(e);
    } finally {
      deleting.value = null;
    }
  }
  return { deleting, remove };
}
