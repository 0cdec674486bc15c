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

/** Progress of an update's download, as the shell reports it. */
export type UpdateProgress =
  | { event: 'Started'; data: { contentLength: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

/** A newer version the shell's updater found; the shell holds it until it is installed or closed. */
export interface AppUpdate {
  available: true;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
  rawJson: unknown;
  /** Downloads, verifies and installs it; rejects when any step fails and nothing was installed. */
  downloadAndInstall(onProgress?: (progress: UpdateProgress) => void): Promise<void>;
  /** Releases the shell's hold on it. */
  close(): Promise<void>;
}

type UpdateMetadata = Omit<AppUpdate, 'downloadAndInstall' | 'close'> & { rid: number };

/** Only the desktop program updates itself. */
export function supportsUpdates(): boolean {
  return bridge() !== undefined;
}

/** Asks the shell's updater for a newer version: null when there is none (always on the web); rejects when the check fails. */
export async function checkForUpdate(): Promise<AppUpdate | null> {
  const shell = bridge();
  if (!shell) return null;
  const found = (await shell.invoke('update_check')) as UpdateMetadata | null;
  if (!found) return null;
  const { rid, ...metadata } = found;
  return {
    ...metadata,
    async downloadAndInstall(onProgress) {
      // The shell turns a function among the arguments into a channel it reports on.
      await shell.invoke('update_download_and_install', { rid, ...(onProgress ? { onProgress } : {}) });
    },
    async close() {
      await shell.invoke('update_close', { rid });
    },
  };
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

/** The bytes of `blob` in base64, as the shell's commands take binary data. */
async function base64Of(blob: Blob): Promise<string> {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let text = '';
  const chunk = 0x8000; // fromCharCode takes its arguments on the stack
  for (let i = 0; i < bytes.length; i += chunk) text += String.fromCharCode(...bytes.subarray(i, i + chunk));
  return btoa(text);
}

/** Whether documents print through the shell (its print dialog) rather than from a page frame. */
export const printsThroughShell = (): boolean => bridge() !== undefined;

/**
 * Prints a PDF with the system's print dialog of the desktop program (a web view cannot print a
 * PDF shown in a frame). Resolves true once printed, false when the user closed the dialog; rejects
 * when the document could not be printed.
 */
export async function printPdf(blob: Blob, title: string): Promise<boolean> {
  const shell = bridge();
  if (!shell) throw new Error('printing through the shell needs the desktop program');
  return (await shell.invoke('print_pdf', { data: await base64Of(blob), title })) === true;
}

/**
 * Hands a file to the platform as a download under `name`: the browser's download in the web
 * edition; in the desktop program the web view's own download, which saves it in the user's Downloads
 * folder (the home folder when there is none).
 */
export function saveFile(blob: Blob, name: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
