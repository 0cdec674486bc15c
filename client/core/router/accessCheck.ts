import { useAuth } from '../session/useAuth';
import { useBrands } from '../stores/brands';
import { isPublicPath } from './routes';
import { currentPath, navigate } from './navigate';

export const REDIRECT_KEY = 'redirectAfterLogin';

/** Lets the current path through, or sends a visitor without a session to the sign-in screen. */
export async function accessCheck(): Promise<boolean> {
  try {
    const path = currentPath();
    if (isPublicPath(path)) return true;
    const auth = useAuth();
    const brands = useBrands();
    if (auth.isAuthenticated) {
      void brands.refreshBrand();
      return true;
    }
    const [valid] = await Promise.all([auth.checkAuthState(), brands.refreshBrand()]);
    if (valid) return true;
    if (!path.includes('/signin')) sessionStorage.setItem(REDIRECT_KEY, path);
    await navigate('/signin');
    return false;
  } catch {
    return false;
  }
}

/** Where a successful sign-in goes: the stored path, once, else home. */
export function takeRedirectAfterLogin(): string {
  const path = sessionStorage.getItem(REDIRECT_KEY);
  sessionStorage.removeItem(REDIRECT_KEY);
  return path || '/';
}
