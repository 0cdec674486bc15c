import { ref } from 'vue';
import { reportError } from '../session/reportError';

/**
 * The state of a form's submission: busy while it runs, and the failure for the form error summary.
 * A failure is reported with the form's context and facts unless `handled` takes care of it.
 */
export function useFormSubmit() {
  const busy = ref(false);
  const error = ref<unknown>(null);

  async function submit(
    context: string,
    facts: () => Record<string, unknown>,
    action: () => Promise<void>,
    handled: (e: unknown) => boolean | Promise<boolean> = () => false,
  ): Promise<void> {
    error.value = null;
    busy.value = true;
    try {
      await action();
    } catch (e) {
      if (await handled(e)) return;
      reportError(e, context, facts());
      error.value = e;
    } finally {
      busy.value = false;
    }
  }

  return { busy, error, submit };
}
