import { FerrovexError } from './FerrovexError';
import { resolveErrorMessage } from './errorMessage';
import { useLoadingStore } from '../stores/loading';
import { toast } from '../notifications/toast';
import { t } from '../i18n/i18n';

export type ErrorStrategy = 'throw' | 'toast' | 'silent';
type Category = 'validation' | 'network' | 'unauthorized' | 'forbidden' | 'notFound' | 'internal' | 'unknown';

export interface RunSafelyOptions extends Partial<Record<Category, ErrorStrategy>> {
  showLoading?: boolean;
  silent?: boolean;
}

export interface SafeFailure {
  type: string;
  message: string;
  details?: unknown;
  correlationId?: string;
  timestamp?: string;
  source?: string;
}

export type SafeResult<T> = { success: true; data: T } | { success: false; error: SafeFailure };

const DEFAULTS: Required<RunSafelyOptions> = {
  validation: 'throw',
  network: 'toast',
  unauthorized: 'toast',
  forbidden: 'toast',
  notFound: 'toast',
  internal: 'toast',
  unknown: 'toast',
  showLoading: true,
  silent: false,
};

export const ErrorStrategyPresets = {
  FORM_SUBMISSION: { validation: 'throw', network: 'toast', unknown: 'toast' },
  BACKGROUND_OPERATION: { validation: 'toast', network: 'toast', unknown: 'toast' },
  SILENT_WITH_NETWORK: { validation: 'silent', network: 'toast', unknown: 'silent' },
  CRITICAL_OPERATION: { validation: 'throw', network: 'throw', unknown: 'throw' },
} as const satisfies Record<string, RunSafelyOptions>;

const CATEGORY_OF_TYPE: Record<string, Category> = {
  VALIDATION: 'validation',
  NETWORK_ERROR: 'network',
  UNAUTHORIZED: 'unauthorized',
  FORBIDDEN: 'forbidden',
  NOT_FOUND: 'notFound',
  INTERNAL: 'internal',
};

function classify(error: unknown): { category: Category; type: string } {
  if (error instanceof FerrovexError) {
    return { category: CATEGORY_OF_TYPE[error.type] ?? 'unknown', type: error.type };
  }
  const e = error as { issues?: unknown; path?: unknown; message?: unknown } | null;
  if (e && typeof e === 'object' && (Array.isArray(e.issues) || e.path !== undefined)) return { category: 'validation', type: 'VALIDATION' };
  const message = typeof e?.message === 'string' ? e.message.toLowerCase() : '';
  if (['fetch', 'network', 'connection'].some((w) => message.includes(w))) return { category: 'network', type: 'NETWORK_ERROR' };
  return { category: 'unknown', type: 'UNKNOWN' };
}

/** Runs an action and turns its failure into a result, a notification or a rethrow, by kind of error. */
export async function runSafely<T>(action: () => Promise<T>, options: RunSafelyOptions = {}): Promise<SafeResult<T>> {
  const opts = { ...DEFAULTS, ...options };
  const loading = opts.showLoading ? useLoadingStore() : null;
  loading?.start();
  try {
    return { success: true, data: await action() };
  } catch (error) {
    const { category, type } = classify(error);
    const strategy = opts[category];
    if (strategy === 'throw') throw error;
    const e = error as Partial<FerrovexError>;
    const failure: SafeFailure = {
      type,
      message: e?.message || 'An error occurred',
      details: e?.details,
      correlationId: e?.correlationId,
      timestamp: e?.timestamp,
      source: e?.source,
    };
    if (strategy === 'toast' && !opts.silent) {
      toast({ type: 'error', title: t('error.title'), message: resolveErrorMessage({ ...failure, code: e?.code }) });
    }
    return { success: false, error: failure };
  } finally {
    loading?.stop();
  }
}
