// Sends chosen files one after the other: pictures prepared first (the original when that fails), the
// progress counted by file, a refused file noted with its reason while the others are still sent.
import { computed, reactive } from 'vue';
import { IMAGE_PRESETS, prepareImageOrOriginal } from '../core/image/image';
import { resolveErrorMessage } from '../core/api/errorMessage';
import { toast } from '../core/notifications/toast';
import { t } from '../core/i18n/i18n';
import { uploadMedia, type MediaRecord } from './mediaService';

export interface UploadFailure {
  fileName: string;
  message: string;
}

export function useMediaUploads(uploadPath: () => string, onUploaded: (media: MediaRecord) => void) {
  const state = reactive({ total: 0, processed: 0, failures: [] as UploadFailure[] });
  const uploading = computed(() => state.total > 0 && state.processed < state.total);
  const percent = computed(() => (state.total ? Math.round((state.processed / state.total) * 100) : 0));

  async function upload(files: File[]): Promise<void> {
    if (!files.length || uploading.value) return;
    state.total = files.length;
    state.processed = 0;
    state.failures = [];
    for (const file of files) {
      try {
        const prepared = file.type.startsWith('image/') ? await prepareImageOrOriginal(file, IMAGE_PRESETS.gallery) : file;
        onUploaded(await uploadMedia(uploadPath(), prepared));
        toast({ type: 'success', title: t('media.success.upload') });
      } catch (e) {
        state.failures.push({ fileName: file.name, message: resolveErrorMessage(e as Error) });
        toast({ type: 'error', title: t('media.error.upload'), message: file.name });
      } finally {
        state.processed += 1;
      }
    }
  }

  return { state, uploading, percent, upload };
}
