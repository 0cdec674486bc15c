// The workspace's inspection templates, loaded whole: `failed` set when they could not be read (for an
// error with a retry, never an empty list standing in for them).
import { ref } from 'vue';
import { getInspectionTemplates, type InspectionTemplate } from './inspectionService';

export function useTemplateList(onFailure: () => void = () => {}) {
  const templates = ref<InspectionTemplate[]>([]);
  const loading = ref(false);
  const failed = ref(false);
  async function load(): Promise<void> {
    loading.value = true;
    failed.value = false;
    try {
      templates.value = await getInspectionTemplates();
    } catch {
      failed.value = true;
      onFailure();
    } finally {
      loading.value = false;
    }
  }
  return { templates, loading, failed, load };
}
