import { describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { createVerifiedAccount, newContext, signedInPage, serverAndBrowser } from './harness';

const env = serverAndBrowser();

/** An English interface; as the desktop edition when the shell's bridge is there. */
async function context(desktop = false): Promise<BrowserContext> {
  const ctx = await newContext(env.browser);
  await ctx.addInitScript((asDesktop) => {
    if (!localStorage.getItem('userPreferences')) localStorage.setItem('userPreferences', JSON.stringify({ language: 'en', theme: 'light', sidebar: 'expanded' }));
    if (asDesktop) Object.defineProperty(window, 'ferrovexShell', { value: { invoke: async () => null } });
  }, desktop);
  return ctx;
}

const serverViews = async (page: Page) =>
  page.evaluate(async () => {
    const res = await fetch('/api/views', { headers: { Authorization: `Bearer ${localStorage.getItem('accessToken')}` } });
    return (await res.json()) as { name: string; route: string; params: Record<string, unknown>; pinned: boolean }[];
  });

describe('saved views', () => {
  it('saves the current page from the navigation, then pins, renames, opens and deletes it', async () => {
    const page = await signedInPage(await context(), env.server, await createVerifiedAccount(env.server));
    await page.goto(`${env.server.url}/customers?type=BUSINESS`);
    const nav = page.getByTestId('nav-views');
    await nav.getByText('No saved views').waitFor();
    expect(await page.getByTestId('views-bar').count()).toBe(0);

    await nav.getByRole('button', { name: 'Add a view' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Save this page with its current filters and display options for quick access from the menu.').waitFor();
    // The customer list's visible columns are captured with the URL's parameter.
    expect(await dialog.getByTestId('view-route').innerText()).toMatch(/\/customers\s+\+ 2 parameter\(s\)/);
    expect(await dialog.getByTestId('view-save').isDisabled()).toBe(true);
    await dialog.getByTestId('view-name').fill('Business customers');
    await dialog.locator('#fx-view-pinned').check();
    const created = page.waitForResponse((r) => r.url().endsWith('/api/views') && r.request().method() === 'POST');
    await dialog.getByTestId('view-save').click();
    expect((await created).status()).toBe(201);
    await page.getByText('View created').waitFor();
    await dialog.waitFor({ state: 'detached' });
    expect(await serverViews(page)).toMatchObject([{ name: 'Business customers', route: '/customers', params: { type: 'BUSINESS', visibleColumns: ['company', 'fullname', 'mobile', 'type'] }, pinned: true }]);
    const entry = nav.getByTestId('nav-view');
    expect(await entry.locator('i').first().getAttribute('class')).toContain('pi-thumbtack');

    await entry.hover();
    await entry.getByTestId('nav-view-menu').click();
    await page.getByRole('button', { name: 'Edit' }).click();
    await dialog.getByText('Edit view').waitFor();
    await dialog.getByTestId('view-name').fill('Companies');
    await dialog.getByRole('button', { name: 'Update' }).click();
    await page.getByText('View updated').waitFor();
    await entry.hover();
    await entry.getByTestId('nav-view-menu').click();
    await page.getByRole('button', { name: 'Unpin' }).click();
    await expect.poll(async () => (await serverViews(page))[0]).toMatchObject({ name: 'Companies', pinned: false });

    await page.goto(`${env.server.url}/invoices`);
    await nav.getByRole('button', { name: 'Companies', exact: true }).click();
    await page.waitForURL(/\/customers\?.*type=BUSINESS/);

    await entry.hover();
    await entry.getByTestId('nav-view-menu').click();
    page.once('dialog', (d) => {
      expect(d.message()).toBe('Are you sure you want to delete this view?');
      void d.dismiss();
    });
    await page.getByRole('button', { name: 'Delete' }).click();
    expect(await serverViews(page)).toHaveLength(1);
    await entry.hover();
    await entry.getByTestId('nav-view-menu').click();
    page.once('dialog', (d) => void d.accept());
    await page.getByRole('button', { name: 'Delete' }).click();
    await page.getByText('View deleted').waitFor();
    await nav.getByText('No saved views').waitFor();
    expect(await serverViews(page)).toEqual([]);
  });

  it('shows the views bar in the desktop edition, highlights the current page and removes a tab without asking', async () => {
    const page = await signedInPage(await context(true), env.server, await createVerifiedAccount(env.server));
    await page.goto(`${env.server.url}/invoices`);
    const bar = page.getByTestId('views-bar');
    await bar.waitFor();
    await bar.getByTestId('views-bar-add').click();
    await page.getByTestId('view-name').fill('All invoices');
    await page.getByTestId('view-save').click();
    await page.getByText('View created').waitFor();
    const tab = bar.getByTestId('views-bar-tab');
    expect(await tab.getAttribute('class')).toContain('active');
    await page.goto(`${env.server.url}/customers`);
    await tab.waitFor();
    expect(await tab.getAttribute('class')).not.toContain('active');

    await page.goto(`${env.server.url}/settings/preferences`);
    await page.getByRole('heading', { name: 'Preferences' }).waitFor();
    expect(await page.getByTestId('views-bar').count()).toBe(0);

    await page.goto(`${env.server.url}/customers`);
    let asked = false;
    page.on('dialog', (d) => ((asked = true), void d.dismiss()));
    await tab.getByRole('button', { name: 'Delete All invoices' }).click();
    await page.getByText('View deleted').waitFor();
    expect(asked).toBe(false);
    expect(await serverViews(page)).toEqual([]);
  });
});
