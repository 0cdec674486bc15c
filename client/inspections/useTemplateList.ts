// The workspace's inspection templates, loaded whole: `failed` set when they could not be read (for an
// error with a retry, never an empty list standing in for them).
import { ref } from 'vue';
import { useLoadState } from '../core/lists/useLoadState';
import { getInspectionTemplates, type InspectionTemplate } from './inspectionService';

export function useTemplateList(onFailure: () => void = () => {}) {
  const templates = ref<InspectionTemplate[]>([]);
  const { loading, failed, track } = useLoadState();
  async function load(): Promise<void> {
    const read = await track(async () => {
      templates.value = await getInspectionTemplates();
    });
    if (!read) onFailure();
  }
  return { templates, loading, failed, load };
}
