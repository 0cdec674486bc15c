import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { call, createVerifiedAccount, englishContext, signedInPage, serverAndBrowser, type Account } from './harness';

const env = serverAndBrowser();
let account: Account;

beforeAll(async () => {
  account = await createVerifiedAccount(env.server);
});

const englishPage = async (): Promise<Page> => signedInPage(await englishContext(env.browser), env.server, account);
const storedSession = (page: Page) => page.evaluate(() => [localStorage.getItem('refreshToken') !== null, localStorage.getItem('user') !== null]);
/** Every request to the server fails as if the network were cut; the interface's own files still load. */
const cutServer = (page: Page) => page.route('**/api/**', (route) => route.abort('internetdisconnected'));

describe('sessions', () => {
  it('Back after Logout, and any page opened without a session, go to the sign-in screen', async () => {
    const page = await englishPage();
    await page.goto(`${env.server.url}/customers`);
    await page.getByTestId('customer-list-empty').waitFor();
    await page.getByTestId('user-menu').click();
    await page.getByTestId('logout').click();
    await page.waitForURL('**/signin');
    await page.goBack();
    await page.waitForURL('**/signin');
    await page.getByText('Sign in to your account').waitFor();
    expect(await page.getByTestId('customer-list').count()).toBe(0);
    await page.goto(`${env.server.url}/settings/users`);
    await page.waitForURL('**/signin');
  });

  it('keeps the session through a reload while the server cannot be reached, and through a reload right after start', async () => {
    const page = await englishPage();
    await page.goto(`${env.server.url}/settings/users`);
    await page.getByTestId('user-list').waitFor();

    await cutServer(page);
    await page.reload();
    await page.getByRole('alert').getByText('The server cannot be reached').waitFor();
    expect(page.url()).toContain('/settings/users');
    expect(await storedSession(page)).toEqual([true, true]);

    await page.unroute('**/api/**');
    await page.getByRole('button', { name: 'Retry' }).click();
    await page.getByTestId('user-list').getByRole('cell', { name: account.fullname }).waitFor();

    // A reload that lands while the start's own session check is under way (the check is aborted).
    await page.goto(`${env.server.url}/settings/users`, { waitUntil: 'commit' });
    await page.waitForRequest((r) => r.url().endsWith('/api/auth/validate'));
    await page.reload();
    await page.getByTestId('user-list').getByRole('cell', { name: account.fullname }).waitFor();
    expect(await storedSession(page)).toEqual([true, true]);
  });

  it('a session revoked while in use reaches the sign-in screen, saying the session expired', async () => {
    const page = await englishPage();
    await page.goto(`${env.server.url}/settings/preferences`);
    await page.getByRole('heading', { name: 'Preferences' }).waitFor();
    const token = await page.evaluate(() => localStorage.getItem('accessToken'));
    await call(env.server, 'POST', '/auth/logout', undefined, token!);

    await page.getByTestId('settings-menu').getByRole('link', { name: 'Users' }).click();
    await page.waitForURL('**/signin');
    await page.getByText('Session expired', { exact: true }).waitFor();
    expect(await page.getByText('Unauthorized').count()).toBe(0);
  });
});

describe('lists', () => {
  it('shows an error with Retry, never the empty state, while the server cannot be reached', async () => {
    const page = await englishPage();
    await page.goto(`${env.server.url}/purchase-orders`);
    await page.getByTestId('not-found').waitFor();
    await page.route('**/api/customers**', (route) => route.abort('internetdisconnected'));
    await page.getByTestId('side-nav').getByRole('link', { name: 'Customers', exact: true }).click();
    await page.getByTestId('list-error').waitFor();
    expect(await page.getByTestId('customer-list-empty').count()).toBe(0);

    await page.unroute('**/api/customers**');
    await page.getByTestId('list-error').getByRole('button', { name: 'Retry' }).click();
    await page.getByTestId('customer-list-empty').waitFor();
    expect(await page.getByTestId('list-error').count()).toBe(0);
  });

  it('reads on a phone: one stacked row per record, main value first and whole, nothing past the edge', async () => {
    const page = await englishPage();
    await page.setViewportSize({ width: 390, height: 800 });
    const requests: string[] = [];
    page.on('request', (r) => new URL(r.url()).pathname === '/api/users' && requests.push(r.url()));
    await page.goto(`${env.server.url}/settings/users`);
    const first = page.getByTestId('user-list').locator('tbody tr').first().locator('td').first();
    await first.getByText(account.fullname).waitFor();
    const box = (await first.boundingBox())!;
    expect(box.x + box.width).toBeLessThanOrEqual(390);
    expect(await first.evaluate((td) => td.scrollWidth <= td.clientWidth)).toBe(true);
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
    expect(requests).toHaveLength(1);
  });
});
