import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { flushPromises } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { mountWithPlugins, startTranslations } from '../testing';
import { fakeShell } from '../platform/testing';
import { sdkConfig } from '../boot/sdkConfig';
import { DOWNLOAD_URL } from '../config';
import UpgradeDialog from './UpgradeDialog.vue';

beforeAll(() => startTranslations('en'));
beforeEach(() => setActivePinia(createPinia()));
afterEach(() => {
  delete window.ferrovexShell;
  vi.restoreAllMocks();
  document.body.innerHTML = '';
});

/** The dialog as a 426 answer leaves it: the API client's hook sets the state. */
function blocked(minVersion: string) {
  const dialog = mountWithPlugins(UpgradeDialog);
  sdkConfig().onUpgradeRequired?.(minVersion);
  return dialog;
}

describe('update-required dialog', () => {
  it('stays away until the server refuses this version, then covers the window with the minimum version', async () => {
    const dialog = mountWithPlugins(UpgradeDialog);
    expect(dialog.find('[role="alertdialog"]').exists()).toBe(false);
    sdkConfig().onUpgradeRequired?.('0.50.0');
    await flushPromises();
    expect(dialog.find('[role="alertdialog"]').text()).toContain('Update Required');
    expect(dialog.find('[data-testid="upgrade-min-version"]').text()).toBe('v0.50.0');
  });

  it('leaves out the version line when the answer named none', async () => {
    const dialog = blocked('');
    await flushPromises();
    expect(dialog.find('[data-testid="upgrade-min-version"]').exists()).toBe(false);
  });

  it.each([
    ['restarts the program', () => null, []],
    ['opens the download page when the program cannot restart', () => Promise.reject(new Error('cannot start')), [{ url: DOWNLOAD_URL }]],
  ])('on the desktop, "Update" %s', async (_, restart, opened) => {
    const shell = fakeShell({ restart, open_url: () => null });
    const dialog = blocked('0.50.0');
    await flushPromises();
    const button = dialog.get('button');
    expect(button.text()).toBe('Update');
    await button.trigger('click');
    await flushPromises();
    expect(shell.calls('restart')).toHaveLength(1);
    expect(shell.calls('open_url')).toEqual(opened);
  });

  it('on the web, "Refresh" reloads the page', async () => {
    const reload = vi.fn();
    vi.spyOn(window, 'location', 'get').mockReturnValue({ ...window.location, reload } as Location);
    const dialog = blocked('0.50.0');
    await flushPromises();
    const button = dialog.get('button');
    expect(button.text()).toBe('Refresh');
    await button.trigger('click');
    expect(reload).toHaveBeenCalledOnce();
  });
});
