// A list loaded whole, once, and kept in step with its editor: a created record is appended, an
// edited one replaced where it stands, a deleted one removed. A failed load leaves `failed` set for
// an error with a retry, never an empty list standing in for the records.
import { onMounted, ref, type Ref } from 'vue';
import { useLoadState } from '../core/lists/useLoadState';

export function useWholeList<R extends { id?: number }>(fetch: () => Promise<R[]>) {
  const rows = ref([]) as Ref<R[]>;
  const { loading, failed, track } = useLoadState(true);
  async function load(): Promise<void> {
    await track(async () => {
      rows.value = await fetch();
    });
  }
  onMounted(load);

  // The editor: a record, or null for a new one.
  const editing = ref(null) as Ref<R | null>;
  const editorOpen = ref(false);
  function openEditor(row: R | null): void {
    editing.value = row;
    editorOpen.value = true;
  }

  function saved(record: R): void {
    const at = rows.value.findIndex((r) => r.id === record.id);
    rows.value = at < 0 ? [...rows.value, record] : rows.value.map((r, i) => (i === at ? record : r));
  }
  const deleted = (record: R) => void (rows.value = rows.value.filter((r) => r.id !== record.id));

  return { rows, loading, failed, load, editing, editorOpen, openEditor, saved, deleted };
}
