// The one place that knows whether the interface runs inside the desktop shell or in a browser.
// The shell exposes a bridge object on the window; its `invoke` resolves or rejects per command.

export type PlatformKind = 'desktop' | 'web';

interface ShellBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    ferrovexShell?: ShellBridge;
  }
}

function bridge(): ShellBridge | undefined {
  return typeof window !== 'undefined' ? window.ferrovexShell : undefined;
}

export function platformKind(): PlatformKind {
  return bridge() ? 'desktop' : 'web';
}

export const isDesktop = (): boolean => platformKind() === 'desktop';

/** Asks the shell to show its window; a no-op on the web. Failures are ignored. */
export async function showWindow(): Promise<void> {
  try {
    await bridge()?.invoke('show_window');
  } catch {
    /* the window stays as it is */
  }
}

/** Opens a link outside the interface: the system browser on the desktop, a new tab on the web. */
export function openExternal(url: string): void {
  const shell = bridge();
  if (shell) {
    shell.invoke('open_url', { url }).catch(() => undefined);
  } else {
    window.open(url, '_blank', 'noopener');
  }
}

/** Restarts the program on the desktop; reloads the page on the web. */
export async function restartApp(): Promise<void> {
  const shell = bridge();
  if (shell) await shell.invoke('restart');
  else window.location.reload();
}

/** True when the web edition runs as an installed web app. */
export function isStandaloneWebApp(): boolean {
  return !bridge() && typeof window.matchMedia === 'function' && window.matchMedia('(display-mode: standalone)').matches;
}

/** The offline service worker exists only for the web edition. */
export function supportsOfflineWorker(): boolean {
  return !bridge() && typeof navigator !== 'undefined' && 'serviceWorker' in navigator;
}

/**
 * Asks a yes/no question with the system's question box; true for yes. The desktop web view shows
 * its native box for the page's confirm call, so both editions ask the same way.
 */
export function askYesNo(question: string): Promise<boolean> {
  return Promise.resolve(typeof window.confirm === 'function' ? window.confirm(question) : false);
}
