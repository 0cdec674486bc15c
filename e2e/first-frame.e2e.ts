import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchBrowser, newContext, startServer, type RunningServer } from './harness';

let server: RunningServer;
let browser: Browser;
let strictServer: RunningServer;

beforeAll(async () => {
  [server, strictServer, browser] = await Promise.all([startServer(), startServer({ extraArgs: ['--min-client-version', '99.0.0'] }), launchBrowser()]);
});
afterAll(async () => {
  await browser?.close();
  await Promise.all([server?.stop(), strictServer?.stop()]);
});

describe('before any code runs', () => {
  it.each([
    ['dark', 'dark', 'rgb(8, 8, 8)'],
    ['light', 'light', 'rgb(252, 252, 252)'],
  ])('a stored %s theme is already applied by the entry page', async (theme, attribute, background) => {
    const context = await newContext(browser);
    await context.addInitScript((t) => localStorage.setItem('userPreferences', JSON.stringify({ language: 'en', theme: t })), theme);
    const page = await context.newPage();
    // No script of the interface may run: what shows is the entry page's own work.
    await page.route('**/assets/*.js', (route) => route.abort());
    await page.goto(`${server.url}/signin`);
    const look = await page.evaluate(() => ({
      attribute: document.documentElement.getAttribute('data-theme'),
      dark: document.documentElement.classList.contains('dark'),
      background: getComputedStyle(document.body).backgroundColor,
      themeColor: document.querySelector('meta[name="theme-color"]')?.getAttribute('content'),
    }));
    expect(look).toEqual({ attribute, dark: theme === 'dark', background, themeColor: theme === 'dark' ? '#080808' : '#fcfcfc' });
  });
});

describe('a server that needs a newer client', () => {
  it('blocks the window with the update dialog and the minimum version', async () => {
    const page = await (await newContext(browser)).newPage();
    await page.goto(`${strictServer.url}/signin`);
    await page.getByTestId('language-switch').click();
    await page.getByLabel('Email or username').fill('someone@example.com');
    await page.getByLabel('Password', { exact: true }).fill('wrench42!');
    await page.getByTestId('signin-submit').click();
    const dialog = page.getByRole('alertdialog');
    await dialog.getByText('Update Required').waitFor();
    expect(await dialog.getByTestId('upgrade-min-version').innerText()).toBe('v99.0.0');
    await dialog.getByRole('button', { name: 'Refresh' }).waitFor();
    // The dialog covers the window: the form underneath no longer takes clicks.
    const covered = await page.evaluate(() => {
      const button = document.querySelector('[data-testid="signin-submit"]')!.getBoundingClientRect();
      return document.elementFromPoint(button.x + 5, button.y + 5)?.closest('[role="alertdialog"]') !== null;
    });
    expect(covered).toBe(true);
  });
});
