import { defineStore } from 'pinia';
import { ref, watch } from 'vue';

export type ViewMode = 'sm' | 'md' | 'lg' | 'xl' | '2xl' | 'print';

export function widthClass(width: number): Exclude<ViewMode, 'print'> {
  if (width < 640) return 'sm';
  if (width < 768) return 'md';
  if (width < 1024) return 'lg';
  if (width < 1280) return 'xl';
  return '2xl';
}

/** The current width class ("print" while printing), mirrored as a view-… class on the root element. */
export const useViewMode = defineStore('viewMode', () => {
  const printing = ref(false);
  const mode = ref<ViewMode>(widthClass(window.innerWidth));
  const recompute = () => (mode.value = printing.value ? 'print' : widthClass(window.innerWidth));

  window.addEventListener('resize', recompute);
  window.addEventListener('beforeprint', () => ((printing.value = true), recompute()));
  window.addEventListener('afterprint', () => ((printing.value = false), recompute()));

  watch(
    mode,
    (now, before) => {
      const root = document.documentElement.classList;
      if (before) root.remove(`view-${before}`);
      root.add(`view-${now}`);
    },
    { immediate: true },
  );

  return { mode };
});
