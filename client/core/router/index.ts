import { createRouter, createWebHistory, type Router } from 'vue-router';
import { buildRoutes } from './routes';
import { bindRouter } from './navigate';

export function createAppRouter(): Router {
  const router = createRouter({
    history: createWebHistory(),
    routes: buildRoutes(),
    strict: true,
    sensitive: true,
  });
  bindRouter(router);
  return router;
}
