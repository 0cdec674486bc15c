import { beforeAll, describe, expect, it } from 'vitest';
import { createVerifiedAccount, englishContext, signedInPage, serverAndBrowser, type Account } from './harness';

const env = serverAndBrowser();
let account: Account;

beforeAll(async () => {
  account = await createVerifiedAccount(env.server);
});

describe('the signed-in frame', () => {
  it('lands /settings on /settings/preferences, inside the settings menu', async () => {
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.goto(`${env.server.url}/settings`);
    await page.waitForURL('**/settings/preferences');
    await page.getByRole('heading', { name: 'Preferences' }).waitFor();
    const menu = page.getByTestId('settings-menu');
    await menu.getByRole('link', { name: 'Language and date' }).waitFor();
    expect(await menu.getByTestId('version').innerText()).toMatch(/^v0\.46\.0 \(\w+\)$/);
    expect(await page.getByTestId('global-search').count()).toBe(0);
  });

  it('shows the main navigation, a not-found view for pages still to come, and the help dialog', async () => {
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.goto(`${env.server.url}/purchase-orders`);
    const nav = page.getByTestId('side-nav');
    for (const label of ['Dashboard', 'Workflow', 'Work Orders', 'Customers', 'Scheduling', 'Invoices', 'Time Log', 'Services', 'Products', 'Suppliers', 'Purchase Orders']) {
      await nav.getByRole('link', { name: label, exact: true }).waitFor();
    }
    expect(await nav.getByRole('link', { name: 'Purchase Orders' }).getAttribute('class')).toContain('active');
    await page.getByTestId('not-found').getByText('/purchase-orders').waitFor();

    const searched = page.waitForRequest((r) => r.url().includes('/api/search?q=brake%20pads'));
    await page.getByTestId('global-search').fill('brake pads');
    await searched;

    await nav.getByRole('button', { name: 'Help' }).click();
    await page.getByText('Posez une question').waitFor();
    await page.getByTestId('contact-message').fill('Where do I set my hourly rate?');
    const sent = page.waitForResponse((r) => r.url().endsWith('/api/contact'));
    await page.getByRole('button', { name: 'Submit' }).click();
    expect((await sent).status()).toBe(201);
    await page.getByText('Votre message a été envoyé avec succès.').waitFor();
  });

  it('uses the bottom bar on a narrow screen, with the other entries in its menu', async () => {
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.setViewportSize({ width: 390, height: 800 });
    await page.goto(`${env.server.url}/customers`);
    const bar = page.getByTestId('bottom-bar');
    await bar.waitFor();
    expect(await page.getByTestId('side-nav').count()).toBe(0);
    await bar.getByTestId('bottom-more').click();
    await page.getByRole('button', { name: 'Purchase Orders' }).click();
    await page.waitForURL('**/purchase-orders');
    expect(await page.evaluate(() => document.documentElement.className)).toContain('view-sm');
  });

  it('keeps Logout in sight in the settings menu of a phone, and ends the session from there', async () => {
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.setViewportSize({ width: 390, height: 640 });
    await page.goto(`${env.server.url}/customers`);
    await page.getByTestId('bottom-more').click();
    await page.getByRole('button', { name: 'Settings' }).click();
    const logout = page.getByTestId('settings-logout');
    await logout.waitFor();
    const box = (await logout.boundingBox())!;
    expect(box.x >= 0 && box.y >= 0 && box.x + box.width <= 390 && box.y + box.height <= 640).toBe(true);
    await logout.click();
    await page.waitForURL('**/signin');
  });

  it('leads past the navigation with the skip link, the first stop of the keyboard', async () => {
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.goto(`${env.server.url}/customers`);
    await page.getByTestId('side-nav').waitFor();
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('data-testid'))).toBe('skip-link');
    expect((await page.getByTestId('skip-link').boundingBox())!.y).toBeGreaterThanOrEqual(0);
    await page.keyboard.press('Enter');
    expect(await page.evaluate(() => document.activeElement?.id)).toBe('fx-content');
  });

  it('switches the interface to the workspace language chosen in the preferences', async () => {
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.goto(`${env.server.url}/settings/preferences`);
    await page.getByRole('heading', { name: 'Preferences' }).waitFor();
    await page.getByTestId('pref-language').click();
    const saved = page.waitForRequest((r) => r.url().endsWith('/api/account/preferences') && r.method() === 'PUT');
    await page.getByRole('option', { name: 'Français' }).click();
    expect(JSON.parse((await saved).postData()!)).toMatchObject({ language: 'fr', dateTime: { dateFormat: 'MM/DD/YYYY' } });
    await page.getByRole('heading', { name: 'Préférences' }).waitFor();
    await page.getByText('Mis à jour avec succès!').waitFor();
  });

  it('opens a session from a sign-in link whose token is wrapped in invisible characters', async () => {
    const answer = await fetch(`${env.server.api}/auth`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ username: account.email, password: account.password }),
    }).then((r) => r.json());
    const page = await (await englishContext(env.browser)).newPage();
    const token = encodeURIComponent(`\u200B${answer.accessToken}\uFEFF`);
    await page.goto(`${env.server.url}/settings/language?token=${token}&locale=fr`);
    await page.getByRole('heading', { name: 'Langue et date' }).waitFor();
    expect(await page.evaluate(() => [localStorage.getItem('accessToken'), localStorage.getItem('refreshToken')])).toEqual([answer.accessToken, null]);
  });

  it('saves the workspace time zone chosen from the full list', async () => {
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.goto(`${env.server.url}/settings/language`);
    await page.getByRole('heading', { name: 'Language and date' }).waitFor();
    await page.locator('#pref-timezone').click();
    await page.locator('.p-select-filter').fill('Paris');
    const saved = page.waitForRequest((r) => r.url().endsWith('/api/account/preferences') && r.method() === 'PUT');
    await page.getByRole('option', { name: /Europe\/Paris/ }).click();
    expect(JSON.parse((await saved).postData()!).dateTime.timezone).toBe('Europe/Paris');
    await page.getByText('Updated successfully!').waitFor();
  });
});
