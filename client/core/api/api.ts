import { FerrovexError } from './FerrovexError';
import { INTERNAL_ERROR_TYPES } from './errorTypes';
import type { ApiAnswer, FetchOptions, HttpMethod } from './HttpClient';
import { getSDK } from './sdk';
import { useLoadingStore } from '../stores/loading';
import { toast } from '../notifications/toast';
import { t } from '../i18n/i18n';
import { copyText } from '../forms/copyText';
import { formatDateTime } from '../i18n/dates';
import { useAccountPreferences } from '../i18n/accountPreferences';

export interface ApiOptions extends FetchOptions {
  /** Show a notification for ordinary failures too (failures on the server's side always show one). */
  showToast?: boolean;
  /** Show no notification at all: the caller tells the person, or nobody needs to know. */
  silent?: boolean;
}

/** The moment of a failure as every other date shows: in the workspace's zone and formats. */
function formatLocalDateTime(iso: string): string {
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? iso : formatDateTime(date, useAccountPreferences().preferences.dateTime);
}

/** The notification for failures on the server's side, with its code to copy for support. */
export function showInternalError(error: FerrovexError): void {
  const code = `Code: ${error.correlationId ?? ''}`;
  const footer = error.timestamp ? `${code}\nDate: ${formatLocalDateTime(error.timestamp)}` : code;
  toast({
    type: 'error',
    title: t('error.internal.title'),
    message: t('error.internal.description'),
    footer,
    duration: 0,
    action: { label: t('error.support.copy'), onClick: () => void copyText(code) },
  });
}

async function call<T>(method: HttpMethod, path: string, body: unknown, options: ApiOptions = {}): Promise<ApiAnswer<T>> {
  const loading = useLoadingStore();
  loading.start();
  try {
    const sdk = await getSDK();
    return await sdk.request<T>(method, path, body, options);
  } catch (e) {
    const error = e as FerrovexError;
    if (options.silent) throw e;
    if (error instanceof FerrovexError && INTERNAL_ERROR_TYPES.includes(error.type)) {
      showInternalError(error);
    } else if (options.showToast) {
      toast({ type: 'error', title: t('error.title'), message: error?.message || t('error.generic') });
    }
    throw e;
  } finally {
    loading.stop();
  }
}

/**
 * The one way to the server: every view, service, store and record calls it. Each request counts in the
 * loading flag, renews the session's token once on a 401, and shows its failure as the options say.
 * Arguments: the path, the body (none for GET), the options.
 */
export const api = {
  get: <T = unknown>(path: string, body?: unknown, options?: ApiOptions) => call<T>('GET', path, body, options),
  post: <T = unknown>(path: string, body?: unknown, options?: ApiOptions) => call<T>('POST', path, body, options),
  put: <T = unknown>(path: string, body?: unknown, options?: ApiOptions) => call<T>('PUT', path, body, options),
  patch: <T = unknown>(path: string, body?: unknown, options?: ApiOptions) => call<T>('PATCH', path, body, options),
  delete: <T = unknown>(path: string, body?: unknown, options?: ApiOptions) => call<T>('DELETE', path, body, options),
};

/** The parsed body of a JSON answer. */
export const dataOf = <T>(answer: ApiAnswer<T>): T => (answer as { data: T }).data;
