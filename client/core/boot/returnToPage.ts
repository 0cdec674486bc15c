import { ref } from 'vue';
import type { Router } from 'vue-router';
import { accessCheck } from '../router/accessCheck';
import { isPrintPath } from '../router/routes';
import { useAuth } from '../session/useAuth';

/** Bumped to redraw the routed view, so that it loads its data again. */
export const reloadCount = ref(0);

/** On coming back to the page (visible again, or back online): re-check the session and reload the view's data. */
export function watchReturnToPage(router: Router): () => void {
  const onReturn = async () => {
    if (document.visibilityState !== 'visible' || !navigator.onLine) return;
    const path = router.currentRoute.value.path;
    if (isPrintPath(path)) return;
    try {
      if (useAuth().isAuthenticated) await accessCheck();
      await router.replace({ path: router.currentRoute.value.path, force: true });
      reloadCount.value++;
    } catch {
      /* ignored */
    }
  };
  document.addEventListener('visibilitychange', onReturn);
  window.addEventListener('online', onReturn);
  return () => {
    document.removeEventListener('visibilitychange', onReturn);
    window.removeEventListener('online', onReturn);
  };
}
