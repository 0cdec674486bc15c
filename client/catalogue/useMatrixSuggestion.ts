// The pricing matrix's suggestion for a price being edited: asked once the cost has stayed above 0
// for 500 ms, for that cost and the category; a cost of 0 or a failure clears it.
import { onScopeDispose, ref, watch, type Ref } from 'vue';
import { amountOf } from './priceMath';
import { suggestPrice, type PriceSuggestion } from './productService';

export const SUGGESTION_PAUSE_MS = 500;

export function useMatrixSuggestion(cost: Ref<unknown>, categoryId: Ref<number | null | undefined> = ref(null)) {
  const suggestion = ref<PriceSuggestion | null>(null);
  let timer: ReturnType<typeof setTimeout> | undefined;
  let ticket = 0;

  watch(cost, (value, before) => {
    if (amountOf(value) === amountOf(before)) return;
    clearTimeout(timer);
    const asked = ++ticket;
    const amount = amountOf(value);
    if (amount <= 0) {
      suggestion.value = null;
      return;
    }
    timer = setTimeout(async () => {
      try {
        const answer = await suggestPrice(amount, categoryId.value);
        if (asked === ticket) suggestion.value = answer;
      } catch {
        if (asked === ticket) suggestion.value = null;
      }
    }, SUGGESTION_PAUSE_MS);
  });
  onScopeDispose(() => clearTimeout(timer));

  return { suggestion };
}
