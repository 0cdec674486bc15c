import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { mount } from '@vue/test-utils';
import { DOWNLOAD_URL } from '../config';
import { notifications, removeToast } from '../notifications/toast';
import ToastStack from '../notifications/ToastStack.vue';
import { fakeShell } from '../platform/testing';
import type { UpdateProgress } from '../platform';
import { scheduleUpdateChecks } from './updates';

const OFFER_TEXT = 'La version 0.47.0 est prête à être installée. Corrections de bugs et nouvelles fonctionnalités vous attendent.';

let nextRid = 1;
const found = (version = '0.47.0') => ({
  rid: nextRid++,
  available: true,
  currentVersion: '0.46.0',
  version,
  date: '2026-03-01T10:00:00Z',
  body: 'Faster invoices',
  rawJson: { version },
});

function setVisibility(state: DocumentVisibilityState): void {
  Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}

const shown = () => notifications.map(({ type, title, message, duration }) => ({ type, title, message, duration }));

let stop = () => undefined as void;
let stack: ReturnType<typeof mount> | undefined;

/** Starts the schedule and lets the first check run. */
async function startAndCheck(): Promise<void> {
  stop = scheduleUpdateChecks();
  await vi.advanceTimersByTimeAsync(2000);
}

async function mountStack() {
  stack = mount(ToastStack, { attachTo: document.body });
  await stack.vm.$nextTick();
  return stack;
}

async function click(label: string): Promise<void> {
  await stack!.vm.$nextTick();
  const button = stack!.findAll('button').find((b) => b.text() === label || b.attributes('aria-label') === label);
  if (!button) throw new Error(`no button ${label}`);
  await button.trigger('click');
  await vi.advanceTimersByTimeAsync(0);
}

beforeEach(() => {
  vi.useFakeTimers();
  nextRid = 1;
});
afterEach(() => {
  stop();
  stack?.unmount();
  stack = undefined;
  [...notifications].forEach((n) => removeToast(n.id));
  delete window.ferrovexShell;
  setVisibility('visible');
  vi.useRealTimers();
});

describe('update check schedule', () => {
  it('checks 2000 ms after start, then every 1800 s, and at once when the window becomes visible again', async () => {
    const shell = fakeShell({ update_check: () => null });
    const checks = () => shell.calls('update_check').length;
    stop = scheduleUpdateChecks();
    setVisibility('hidden');
    setVisibility('visible');
    await vi.advanceTimersByTimeAsync(1999);
    expect(checks()).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(checks()).toBe(1);
    await vi.advanceTimersByTimeAsync(1_799_999);
    expect(checks()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(checks()).toBe(2);

    // Hidden for an hour: the timer goes on, and showing the window checks at once.
    setVisibility('hidden');
    await vi.advanceTimersByTimeAsync(3_600_000);
    expect(checks()).toBe(4);
    setVisibility('visible');
    await vi.advanceTimersByTimeAsync(0);
    expect(checks()).toBe(5);

    stop();
    setVisibility('hidden');
    setVisibility('visible');
    await vi.advanceTimersByTimeAsync(3_600_000);
    expect(checks()).toBe(5);
  });

  it.each([
    ['no update', () => null],
    ['a check that fails', () => Promise.reject(new Error('update endpoint did not respond with a successful status code'))],
    ['a check the shell refuses', () => { throw new Error('the platform `linux-x86_64` was not found on the response `platforms` object'); }],
  ])('shows nothing after %s', async (_, answer) => {
    const shell = fakeShell({ update_check: answer });
    await startAndCheck();
    expect(shell.calls('update_check')).toHaveLength(1);
    expect(notifications).toHaveLength(0);
  });
});

describe('update offer', () => {
  it('offers each update found in a new notification, and releases it when the user closes it', async () => {
    const shell = fakeShell({ update_check: () => found(), update_close: () => null });
    await mountStack();
    await startAndCheck();
    expect(shown()).toEqual([{ type: 'info', title: 'Nouvelle version disponible', message: OFFER_TEXT, duration: 0 }]);
    expect(notifications[0]).toMatchObject({ closable: true, action: { label: 'Mettre à jour' } });

    setVisibility('visible');
    await vi.advanceTimersByTimeAsync(0);
    expect(shown().map((n) => n.title)).toEqual(['Nouvelle version disponible', 'Nouvelle version disponible']);

    await click('Close');
    expect(shell.calls('update_close')).toEqual([{ rid: 2 }]);
    expect(notifications).toHaveLength(1);
    expect(shell.calls('update_download_and_install')).toHaveLength(0);
  });
});

describe('update installation', () => {
  function installingShell(download: (args: Record<string, unknown>) => unknown, restart: () => unknown = () => null) {
    return fakeShell({
      update_check: () => found(),
      update_download_and_install: download,
      update_close: () => null,
      restart,
      open_url: () => null,
    });
  }

  it('downloads with progress, installs, then restarts 2000 ms after saying so', async () => {
    let report!: (p: UpdateProgress) => void;
    let finish!: () => void;
    const shell = installingShell((args) => {
      report = args.onProgress as typeof report;
      return new Promise<void>((resolve) => (finish = resolve));
    });
    await mountStack();
    await startAndCheck();
    await click('Mettre à jour');

    expect(shell.calls('update_download_and_install')).toEqual([{ rid: 1, onProgress: expect.any(Function) }]);
    expect(shown()).toEqual([
      { type: 'info', title: 'Téléchargement en cours', message: 'La mise à jour est en cours de téléchargement...', duration: 0 },
    ]);
    report({ event: 'Started', data: { contentLength: 200 } });
    report({ event: 'Progress', data: { chunkLength: 50 } });
    await stack!.vm.$nextTick();
    expect((stack!.find('progress').element as HTMLProgressElement).value).toBe(0.25);
    report({ event: 'Progress', data: { chunkLength: 150 } });
    report({ event: 'Finished' });
    expect(notifications[0].progress).toBe(1);

    // Nothing else is checked for or offered while the update is on its way.
    setVisibility('visible');
    await vi.advanceTimersByTimeAsync(0);
    expect(shell.calls('update_check')).toHaveLength(1);

    finish();
    await vi.advanceTimersByTimeAsync(0);
    expect(shown()).toEqual([{ type: 'success', title: 'Mise à jour installée', message: "L'application va redémarrer...", duration: 2000 }]);
    await vi.advanceTimersByTimeAsync(1999);
    expect(shell.calls('restart')).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(shell.calls('restart')).toHaveLength(1);
    expect(shell.calls('open_url')).toHaveLength(0);
  });

  it('reports a failed installation, releases the update and offers it again at the next check', async () => {
    const shell = installingShell(() => Promise.reject(new Error('the signature was made with another key')));
    await mountStack();
    await startAndCheck();
    await click('Mettre à jour');

    expect(shown()).toEqual([
      { type: 'error', title: 'Échec de la mise à jour', message: "Impossible d'installer la mise à jour. Réessayez plus tard.", duration: 5000 },
    ]);
    expect(shell.calls('update_close')).toEqual([{ rid: 1 }]);
    await vi.advanceTimersByTimeAsync(5000);
    expect(notifications).toHaveLength(0);
    expect(shell.calls('restart')).toHaveLength(0);

    setVisibility('visible');
    await vi.advanceTimersByTimeAsync(0);
    expect(shown().map((n) => n.title)).toEqual(['Nouvelle version disponible']);
  });

  it('opens the download page when the installed program cannot be started', async () => {
    const shell = installingShell(
      () => null,
      () => Promise.reject(new Error('the installed program cannot be started')),
    );
    await mountStack();
    await startAndCheck();
    await click('Mettre à jour');
    await vi.advanceTimersByTimeAsync(2000);
    expect(shell.calls('restart')).toHaveLength(1);
    expect(shell.calls('open_url')).toEqual([{ url: DOWNLOAD_URL }]);
  });
});
