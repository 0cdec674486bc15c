import { useAuth } from './useAuth';

const LOGOUT_DELAY_MS = 1000;
let pending: ReturnType<typeof setTimeout> | null = null;

/** Logs out a second after the session ended; a new expiry restarts the wait. Nothing on a customer's invoice page. */
export function scheduleSessionLogout(): void {
  const path = window.location.pathname;
  if (path.includes('/invoices/') && path.includes('/view')) return;
  if (pending) clearTimeout(pending);
  pending = setTimeout(async () => {
    pending = null;
    try {
      await useAuth().logout();
    } catch {
      window.location.replace('/#/signin');
    }
  }, LOGOUT_DELAY_MS);
}
