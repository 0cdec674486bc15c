import type { Router } from 'vue-router';

let router: Router | null = null;

export function bindRouter(r: Router): void {
  router = r;
}

/** Pushes a new history entry for path (params become query parameters) and routes to it. */
export async function navigate(path: string, params?: Record<string, string>): Promise<void> {
  if (!router) {
    window.location.assign(path);
    return;
  }
  await router.push(params ? { path, query: params } : path).catch(() => undefined);
}

/** The current route's path, or the window's before routing has started. */
export function currentPath(): string {
  const path = router?.currentRoute.value.matched.length ? router.currentRoute.value.path : '';
  return path || window.location.pathname;
}
