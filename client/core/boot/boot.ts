import { getSDK, initSDK } from '../api/sdk';
import { changeLanguage } from '../i18n/language';
import { supportsOfflineWorker, supportsUpdates } from '../platform';
import { accessCheck } from '../router/accessCheck';
import { isPrintPath } from '../router/routes';
import { reportError } from '../session/reportError';
import { useAuth } from '../session/useAuth';
import { useAppState } from '../stores/app';
import { registerOfflineWorker } from '../offline/registerOfflineWorker';
import { scheduleUpdateChecks } from '../updates/updates';
import { cleanToken } from './cleanToken';
import { sdkConfig } from './sdkConfig';
import { FerrovexError } from '../api/FerrovexError';
import { t } from '../i18n/i18n';

/** The server could not be reached (offline, aborted): nothing was said about the session. */
const isUnreachable = (error: unknown) =>
  (error instanceof FerrovexError && error.type === 'NETWORK_ERROR') || (error instanceof DOMException && error.name === 'AbortError');

export const MIN_LOADING_MS = 300;

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Runs once when the root view mounts: from the entry page to the first routed view. */
export async function boot(): Promise<void> {
  const started = Date.now();
  const app = useAppState();
  try {
    const params = new URLSearchParams(window.location.search);
    const token = cleanToken(params.get('token'));
    const locale = params.get('locale');

    if (supportsOfflineWorker() && !isPrintPath(window.location.pathname)) {
      registerOfflineWorker().catch(() => undefined);
    }
    if (supportsUpdates()) scheduleUpdateChecks();

    await initSDK(sdkConfig);
    app.initialized = true;

    if (token) {
      const auth = useAuth();
      try {
        (await getSDK()).setTokens({ accessToken: token, refreshToken: null });
        auth.openLinkSession();
      } catch {
        await auth.logout();
      }
    }
    if (locale) await changeLanguage(locale);

    await accessCheck();

    const elapsed = Date.now() - started;
    if (elapsed < MIN_LOADING_MS) await sleep(MIN_LOADING_MS - elapsed);
    app.ready = true;
  } catch (error) {
    app.error = isUnreachable(error) ? t('app.offline') : 'Failed to initialize application';
    reportError(error, 'boot');
  }
}
