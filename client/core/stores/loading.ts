import { defineStore } from 'pinia';
import { computed, ref } from 'vue';

/** Requests in flight; a non-zero count shows the top progress bar. */
export const useLoadingStore = defineStore('loading', () => {
  const count = ref(0);
  const busy = computed(() => count.value > 0);
  const start = () => void count.value++;
  const stop = () => void (count.value = Math.max(0, count.value - 1));
  return { count, busy, start, stop };
});
