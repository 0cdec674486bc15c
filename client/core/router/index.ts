import { createRouter, createWebHistory, type Router } from 'vue-router';
import { FROM_SIGN_IN_PATHS, buildRoutes, isPublicPath } from './routes';
import { bindRouter } from './navigate';
import { rememberRedirect } from './accessCheck';
import { useAuth } from '../session/useAuth';
import { useAppState } from '../stores/app';

export function createAppRouter(): Router {
  const router = createRouter({
    history: createWebHistory(),
    routes: buildRoutes(),
    strict: true,
    sensitive: true,
  });
  // Once started, a page that needs a session is never drawn without one (Back after signing out,
  // a link followed later): it goes to the sign-in screen. Before that, the boot checks the session.
  router.beforeEach((to, from) => {
    if (!useAppState().ready || isPublicPath(to.path) || useAuth().isAuthenticated) return true;
    if (FROM_SIGN_IN_PATHS.includes(to.path) && isPublicPath(from.path)) return true;
    rememberRedirect(to.fullPath);
    return '/signin';
  });
  bindRouter(router);
  return router;
}
