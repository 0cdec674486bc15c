export type Theme = 'light' | 'dark' | 'system';
export const THEMES: Theme[] = ['light', 'dark', 'system'];

const darkQuery = (): MediaQueryList | null =>
  typeof window !== 'undefined' && typeof window.matchMedia === 'function' ? window.matchMedia('(prefers-color-scheme: dark)') : null;

export const resolveDark = (theme: Theme): boolean => theme === 'dark' || (theme === 'system' && !!darkQuery()?.matches);

/** Sets the document's look: data-theme, the "dark" class, the colour scheme and the browser's theme colour. */
export function applyTheme(theme: Theme): void {
  const dark = resolveDark(theme);
  const root = document.documentElement;
  root.setAttribute('data-theme', dark ? 'dark' : 'light');
  root.classList.toggle('dark', dark);
  root.style.colorScheme = dark ? 'dark' : 'light';
  document.querySelector('meta[name="theme-color"]')?.setAttribute('content', dark ? '#080808' : '#fcfcfc');
}

/** Calls back whenever the device's dark-mode setting changes; returns the unsubscribe function. */
export function onDeviceThemeChange(callback: () => void): () => void {
  const query = darkQuery();
  query?.addEventListener('change', callback);
  return () => query?.removeEventListener('change', callback);
}

export const nextTheme = (theme: Theme): Theme => THEMES[(THEMES.indexOf(theme) + 1) % THEMES.length];
