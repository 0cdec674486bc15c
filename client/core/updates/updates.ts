// The desktop program's updates as the user meets them: scheduled checks, the offer, the download
// with its progress, and the restart into the installed version. The shell does the work.
import { DOWNLOAD_URL } from '../config';
import { dismissToast, removeToast, setToastProgress, toast } from '../notifications/toast';
import { checkForUpdate, openExternal, restartApp, type AppUpdate, type UpdateProgress } from '../platform';

export const FIRST_CHECK_MS = 2000;
export const CHECK_EVERY_MS = 1_800_000;
export const RESTART_AFTER_MS = 2000;

/** Restarts the program (reloads the page on the web); when it cannot start, opens the download page. */
export async function restartOrDownload(): Promise<void> {
  try {
    await restartApp();
  } catch {
    openExternal(DOWNLOAD_URL);
  }
}

/** Set once the user asked for an update: nothing else is offered or started until the program restarts. */
interface UpdateState {
  installing: boolean;
}

/** Checks once and offers what it finds. A check that fails shows nothing. */
async function checkOnce(state: UpdateState): Promise<void> {
  if (state.installing) return;
  let update: AppUpdate | null;
  try {
    update = await checkForUpdate();
  } catch {
    return;
  }
  if (update) offer(update, state);
}

function offer(update: AppUpdate, state: UpdateState): void {
  const id = toast({
    type: 'info',
    title: 'Nouvelle version disponible',
    message: `La version ${update.version} est prête à être installée. Corrections de bugs et nouvelles fonctionnalités vous attendent.`,
    duration: 0,
    closable: true,
    onClose: () => void update.close().catch(() => undefined),
    action: {
      label: 'Mettre à jour',
      onClick: () => {
        if (state.installing) return dismissToast(id);
        removeToast(id);
        void install(update, state);
      },
    },
  });
}

async function install(update: AppUpdate, state: UpdateState): Promise<void> {
  state.installing = true;
  const downloading = toast({
    type: 'info',
    title: 'Téléchargement en cours',
    message: 'La mise à jour est en cours de téléchargement...',
    duration: 0,
  });
  let total = 0;
  let received = 0;
  const onProgress = (p: UpdateProgress) => {
    if (p.event === 'Started') total = p.data.contentLength ?? 0;
    else if (p.event === 'Progress') received += p.data.chunkLength;
    if (total > 0) setToastProgress(downloading, p.event === 'Finished' ? 1 : Math.min(1, received / total));
  };
  try {
    await update.downloadAndInstall(onProgress);
  } catch {
    state.installing = false;
    removeToast(downloading);
    void update.close().catch(() => undefined);
    toast({ type: 'error', title: 'Échec de la mise à jour', message: "Impossible d'installer la mise à jour. Réessayez plus tard.", duration: 5000 });
    return;
  }
  removeToast(downloading);
  toast({ type: 'success', title: 'Mise à jour installée', message: "L'application va redémarrer...", duration: 2000 });
  setTimeout(() => void restartOrDownload(), RESTART_AFTER_MS);
}

/** Checks 2000 ms after start, then every 1800 s and whenever the window becomes visible again. Answers a stop function. */
export function scheduleUpdateChecks(): () => void {
  const state: UpdateState = { installing: false };
  const check = () => void checkOnce(state);
  const onVisible = () => {
    if (document.visibilityState === 'visible') check();
  };
  let every: ReturnType<typeof setInterval> | undefined;
  const first = setTimeout(() => {
    check();
    every = setInterval(check, CHECK_EVERY_MS);
    document.addEventListener('visibilitychange', onVisible);
  }, FIRST_CHECK_MS);
  return () => {
    clearTimeout(first);
    clearInterval(every);
    document.removeEventListener('visibilitychange', onVisible);
  };
}
