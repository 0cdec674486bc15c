import { useAuth } from '../session/useAuth';
import { useBrands } from '../stores/brands';
import { isPublicPath } from './routes';
import { currentPath, navigate } from './navigate';

export const REDIRECT_KEY = 'redirectAfterLogin';

/**
 * Lets the current path through, or sends a visitor without a session to the sign-in screen. A session
 * check that could not reach the server fails (the boot shows it) and keeps the session.
 */
export async function accessCheck(): Promise<boolean> {
  const path = currentPath();
  if (isPublicPath(path)) return true;
  const auth = useAuth();
  const brands = useBrands();
  if (auth.isAuthenticated) {
    void brands.refreshBrand().catch(() => undefined);
    return true;
  }
  const [valid] = await Promise.all([auth.checkAuthState(), brands.refreshBrand().catch(() => undefined)]);
  if (valid) return true;
  await toSignIn(path);
  return false;
}

/** Sends the visitor to the sign-in screen, to come back to path once signed in. */
export async function toSignIn(path: string): Promise<void> {
  rememberRedirect(path);
  await navigate('/signin');
}

export function rememberRedirect(path: string): void {
  if (!path.includes('/signin')) sessionStorage.setItem(REDIRECT_KEY, path);
}

/** Where a successful sign-in goes: the stored path, once, else home. */
export function takeRedirectAfterLogin(): string {
  const path = sessionStorage.getItem(REDIRECT_KEY);
  sessionStorage.removeItem(REDIRECT_KEY);
  return path || '/';
}
