// Helpers for component tests: the app's plugins around a component, at a given URL.
import { afterEach, beforeAll, beforeEach, vi } from 'vitest';
import { defineComponent, h, type Component } from 'vue';
import { mount } from '@vue/test-utils';
import { createPinia, setActivePinia, type Pinia } from 'pinia';
import { createMemoryHistory, createRouter, RouterView, type RouteRecordRaw, type Router } from 'vue-router';
import PrimeVue from 'primevue/config';
import I18NextVue from 'i18next-vue';
import { i18n, initI18n } from './i18n/i18n';
import { mergeBundles, type Bundle } from './i18n/bundles';
import { bindRouter } from './router/navigate';
import { notifications } from './notifications/toast';

/** Every locale file of the interface, by path, and each language's bundle. */
export const LOCALE_FILES = import.meta.glob<Bundle>('../*/locales/*.json', { eager: true, import: 'default' });
export const { en, fr } = mergeBundles(LOCALE_FILES) as Record<'en' | 'fr', Bundle>;

export const startTranslations = (language = 'en') => initI18n(language, { en, fr });

/** The hooks of a view's tests: translations once; console warnings muted; notifications, the page and mocks cleared after each. */
export function viewTestHooks(): void {
  beforeAll(() => startTranslations());
  beforeEach(() => vi.spyOn(console, 'warn').mockImplementation(() => undefined));
  afterEach(() => {
    notifications.splice(0);
    document.body.innerHTML = '';
    vi.restoreAllMocks();
  });
}

export const Blank = defineComponent({ render: () => h('div', { 'data-testid': 'blank' }) });

export interface MountedApp {
  router: Router;
  pinia: Pinia;
  wrapper: ReturnType<typeof mount>;
}

/** Mounts a router view over the given routes (plus "/" and a catch-all blank page) at url. */
export async function mountAt(url: string, routes: RouteRecordRaw[], pinia: Pinia = createPinia()): Promise<MountedApp> {
  setActivePinia(pinia);
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [...routes, { path: '/:any(.*)*', component: Blank }],
  });
  bindRouter(router);
  await router.push(url);
  await router.isReady();
  const wrapper = mount(RouterView as Component, {
    attachTo: document.body,
    global: { plugins: [pinia, router, [PrimeVue, { unstyled: true }], [I18NextVue, { i18next: i18n }]] },
  });
  return { router, pinia, wrapper };
}

/** Mounts one component with the app's plugins (no router). */
export function mountWithPlugins<C extends Component>(component: C, options: Parameters<typeof mount<C>>[1] = {}) {
  return mount(component, {
    attachTo: document.body,
    ...options,
    global: { plugins: [[PrimeVue, { unstyled: true }], [I18NextVue, { i18next: i18n }]], ...(options.global ?? {}) },
  } as never);
}
