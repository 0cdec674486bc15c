// What every drawer and dialog does with the keyboard: takes the focus when it opens, keeps Tab inside,
// closes with Escape and gives the focus back to what opened it.
import { nextTick, onBeforeUnmount, watch, type Ref } from 'vue';

const FOCUSABLE = 'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

/** The elements Tab reaches inside a panel, in order (the hidden ones left out). */
export const focusables = (panel: HTMLElement): HTMLElement[] =>
  [...panel.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((el) => el.getClientRects().length > 0);

export function useFocusTrap(panel: Ref<HTMLElement | null | undefined>, visible: Ref<boolean>, close: () => void) {
  let opener: HTMLElement | null = null;

  watch(
    visible,
    async (open) => {
      if (open) {
        opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
        await nextTick();
        const el = panel.value;
        if (!el) return;
        // The first field, else the first control other than Close, else the panel itself.
        const all = focusables(el);
        const target = el.querySelector<HTMLElement>('[autofocus]') ?? all.find((e) => e.matches('input, select, textarea')) ?? all.find((e) => !e.dataset.close) ?? el;
        target.focus();
      } else {
        const back = opener;
        opener = null;
        await nextTick();
        if (back?.isConnected) back.focus();
      }
    },
    { immediate: true },
  );
  onBeforeUnmount(() => opener?.isConnected && opener.focus());

  /** The panel's keydown handler. */
  function onKeydown(e: KeyboardEvent): void {
    const el = panel.value;
    if (!el) return;
    if (e.key === 'Escape' && !e.defaultPrevented) {
      e.preventDefault();
      e.stopPropagation();
      close();
      return;
    }
    if (e.key !== 'Tab') return;
    const all = focusables(el);
    if (!all.length) {
      e.preventDefault();
      return;
    }
    const first = all[0];
    const last = all[all.length - 1];
    const inside = el.contains(document.activeElement);
    if (e.shiftKey && (document.activeElement === first || !inside)) {
      e.preventDefault();
      last.focus();
    } else if (!e.shiftKey && (document.activeElement === last || !inside)) {
      e.preventDefault();
      first.focus();
    }
  }

  return { onKeydown };
}
