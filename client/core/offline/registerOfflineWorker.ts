import { toast } from '../notifications/toast';

const FIRST_CHECK_MS = 10_000;
const HOURLY_MS = 3_600_000;
const ON_VISIBLE_MS = 5_000;

/** Offers the waiting version once: activating it reloads the page. */
function offerUpdate(registration: ServiceWorkerRegistration): void {
  const waiting = registration.waiting;
  if (!waiting) return;
  toast({
    type: 'info',
    title: 'Nouvelle version disponible',
    message: 'Une nouvelle version est prête à être installé. Corrections de bugs et nouvelles fonctionnalités vous attendent.',
    duration: 0,
    action: {
      label: "Recharger l'application",
      onClick: () => {
        navigator.serviceWorker.addEventListener('controllerchange', () => window.location.reload(), { once: true });
        waiting.postMessage({ type: 'SKIP_WAITING' });
      },
    },
  });
}

/** Registers the offline worker of the web edition and checks for a new version now and then. */
export async function registerOfflineWorker(): Promise<void> {
  const registration = await navigator.serviceWorker.register('/sw.js');
  let offered: ServiceWorker | null = null;
  const offerOnce = () => {
    if (registration.waiting && registration.waiting !== offered && navigator.serviceWorker.controller) {
      offered = registration.waiting;
      offerUpdate(registration);
    }
  };
  registration.addEventListener('updatefound', () => {
    registration.installing?.addEventListener('statechange', offerOnce);
  });
  offerOnce();

  const check = () => registration.update().then(offerOnce, () => undefined);
  setTimeout(check, FIRST_CHECK_MS);
  setInterval(() => {
    if (document.visibilityState === 'visible' && navigator.onLine) void check();
  }, HOURLY_MS);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') setTimeout(check, ON_VISIBLE_MS);
  });
}
