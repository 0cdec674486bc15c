import { defineStore } from 'pinia';
import { ref } from 'vue';

/** The client's own state: loading → ready, or the error screen. */
export const useAppState = defineStore('app', () => {
  const initialized = ref(false);
  const ready = ref(false);
  const error = ref<string | null>(null);
  /** The component library is set up (just after the loading screen is first drawn). */
  const uiReady = ref(false);
  return { initialized, ready, error, uiReady };
});
