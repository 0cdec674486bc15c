import { defineStore } from 'pinia';
import { ref } from 'vue';
import { api, dataOf } from '../api/api';

export const LAST_SKIP_KEY = 'lastSkipTime';

interface PendingFeature {
  id?: string | number;
  uuid?: string;
  type: string;
}

/** Whether the workshop's set-up is still pending, and whether its wizard is open. */
export const useOnboarding = defineStore('onboarding', () => {
  const wizardOpen = ref(false);
  const showSetupButton = ref(false);
  const setupFeature = ref<PendingFeature | null>(null);

  async function refresh(): Promise<void> {
    try {
      const pending = dataOf(await api.get<PendingFeature[]>('/features/setup'));
      setupFeature.value = (Array.isArray(pending) ? pending : []).find((f) => f.type === 'SETUP') ?? null;
    } catch {
      return;
    }
    const skipped = localStorage.getItem(LAST_SKIP_KEY) !== null;
    showSetupButton.value = skipped && !!setupFeature.value;
    if (!skipped && setupFeature.value) wizardOpen.value = true;
  }

  const openWizard = () => void (wizardOpen.value = true);

  /** Called by the wizard when it closes; a finished set-up is fetched again. */
  async function wizardClosed(completed: boolean): Promise<void> {
    wizardOpen.value = false;
    if (completed) await refresh();
  }

  return { wizardOpen, showSetupButton, setupFeature, refresh, openWizard, wizardClosed };
});
