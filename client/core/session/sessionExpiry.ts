import { useAuth } from './useAuth';
import { toast } from '../notifications/toast';
import { t } from '../i18n/i18n';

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
      // Said on the sign-in screen, where the person lands: why they have to sign in again.
      toast({ type: 'warning', title: t('error.AUTH_SESSION_EXPIRED'), message: t('error.ERR_AUTH_TOKEN_EXPIRED') });
      await useAuth().logout();
    } catch {
      window.location.replace('/#/signin');
    }
  }, LOGOUT_DELAY_MS);
}
