// The state of a read the screen shows: `loading` while it runs, `failed` when it threw (for
// ListError's message with a retry, never an empty list standing in for the records).
import { ref } from 'vue';

export function useLoadState(initiallyLoading = false) {
  const loading = ref(initiallyLoading);
  const failed = ref(false);

  /** Runs `read` with `loading` set and `failed` cleared; a throw sets `failed` and answers false. */
  async function track(read: () => Promise<void>): Promise<boolean> {
    loading.value = true;
    failed.value = false;
    try {
      await read();
      return true;
    } catch {
      failed.value = true;
      return false;
    } finally {
      loading.value = false;
    }
  }

  return { loading, failed, track };
}
