import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { call, createVerifiedAccount, englishContext, signedInPage, serverAndBrowser, verificationLink, type Account } from './harness';

const env = serverAndBrowser();
let owner: Account;

beforeAll(async () => {
  owner = await createVerifiedAccount(env.server);
});

const englishPage = async (): Promise<Page> => signedInPage(await englishContext(env.browser), env.server, owner);

const answerOf = async (page: Page, path: string, method: string, action: () => Promise<unknown>) => {
  const response = page.waitForResponse((r) => new URL(r.url()).pathname === `/api${path}` && r.request().method() === method);
  await action();
  const answer = await response;
  return { status: answer.status(), body: await answer.json() };
};

/** The workspace's users as the server has them, read with the owner's own session. */
async function usersOnServer(): Promise<Record<string, unknown>[]> {
  const { accessToken } = await call(env.server, 'POST', '/auth', { username: owner.email, password: owner.password });
  return (await call(env.server, 'GET', '/users', undefined, accessToken)).items;
}

describe('the team', () => {
  it('the owner invites a mechanic, who is e-mailed a link, then makes him an administrator', async () => {
    const page = await englishPage();
    await page.goto(`${env.server.url}/settings/users`);
    const list = page.getByTestId('user-list');
    await list.getByRole('cell', { name: owner.fullname }).waitFor();

    await page.getByRole('button', { name: 'Add a user' }).click();
    const drawer = page.getByTestId('drawer');
    await drawer.getByRole('heading', { name: 'Add a user' }).waitFor();
    await drawer.getByRole('textbox', { name: 'Name *' }).fill('Luc Gagnon');
    expect(await drawer.getByLabel('Username', { exact: true }).inputValue()).toBe('lgagnon');
    const email = `luc.${Date.now()}@example.com`;
    await drawer.getByLabel('Email', { exact: true }).fill(email);
    const invited = await answerOf(page, '/users/invite', 'POST', () => drawer.getByRole('button', { name: 'Add', exact: true }).click());
    expect(invited.status).toBe(201);
    expect(invited.body).toMatchObject({ username: 'lgagnon', fullname: 'Luc Gagnon', email, permissionFlags: 'EMPLOYEE', verified: false });
    await page.getByText('User created successfully!').waitFor();
    expect(await verificationLink(env.server, email)).toContain('/verify-email?t=');

    const row = list.getByRole('row').filter({ hasText: 'lgagnon' });
    expect((await row.innerText()).split(/\s*\t\s*|\n/).filter(Boolean)).toEqual(['Luc Gagnon', 'lgagnon', email, 'Employee']);
    await row.click();
    await page.waitForURL(`**/users/${invited.body.uuid}`);
    await page.getByRole('heading', { name: "lgagnon's Profile" }).waitFor();

    await page.locator('#profile-role').click();
    await page.getByRole('option', { name: 'Administrator', exact: true }).click();
    const saved = await answerOf(page, `/users/${invited.body.uuid}`, 'PUT', () => page.getByRole('button', { name: 'Update', exact: true }).click());
    expect(saved.status).toBe(200);
    await page.getByText('Profile updated successfully!').waitFor();

    const luc = (await usersOnServer()).find((u) => u.uuid === invited.body.uuid);
    expect(luc).toMatchObject({ username: 'lgagnon', fullname: 'Luc Gagnon', email, permissionFlags: 'ADMINISTRATOR' });
  });
});

describe('drawers with the keyboard and on a phone', () => {
  it('the drawer takes the focus, keeps Tab inside, closes with Escape and gives the focus back', async () => {
    const page = await englishPage();
    await page.goto(`${env.server.url}/settings/users`);
    await page.getByTestId('user-list').getByRole('cell', { name: owner.fullname }).waitFor();
    const add = page.getByRole('button', { name: 'Add a user' });
    await add.focus();
    await page.keyboard.press('Enter');
    const drawer = page.getByTestId('drawer');
    await drawer.getByRole('heading', { name: 'Add a user' }).waitFor();
    await page.waitForFunction(() => document.querySelector('[data-testid="drawer"]')?.contains(document.activeElement));
    for (let i = 0; i < 15; i++) await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.querySelector('[data-testid="drawer"]')?.contains(document.activeElement))).toBe(true);
    await page.keyboard.press('Escape');
    await drawer.waitFor({ state: 'detached' });
    expect(await add.evaluate((el) => el === document.activeElement)).toBe(true);
  });

  it('the profile password opens its editor with Enter, and a drawer fits a phone screen', async () => {
    const page = await englishPage();
    await page.setViewportSize({ width: 390, height: 800 });
    await page.goto(`${env.server.url}/settings/users`);
    await page.getByTestId('user-list').getByText(owner.fullname).click();
    await page.locator('#profile-password').focus();
    await page.keyboard.press('Enter');
    const drawer = page.getByTestId('drawer');
    await drawer.waitFor();
    await page.waitForTimeout(600); // the drawer slides in
    const box = (await drawer.boundingBox())!;
    expect(box.x).toBeGreaterThanOrEqual(0);
    expect(box.x + box.width).toBeLessThanOrEqual(390);
    expect(await drawer.evaluate((el) => el.scrollWidth <= el.clientWidth)).toBe(true);
  });
});

