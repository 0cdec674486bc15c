import { beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { call, createVerifiedAccount, englishContext, signedInPage, serverAndBrowser, type Account } from './harness';

const env = serverAndBrowser();
let account: Account;
let token: string;
type Status = { id: number; name: string };
let statuses: Record<string, Status[]>;

beforeAll(async () => {
  account = await createVerifiedAccount(env.server);
  token = (await call(env.server, 'POST', '/auth', { username: account.email, password: account.password })).accessToken;
  statuses = await call(env.server, 'GET', '/worksheet-status', undefined, token);
});

const newWorkOrder = async (statusId: number): Promise<{ uuid: string; worksheetId: number }> =>
  call(env.server, 'POST', '/worksheets', { statusId }, token);

const column = (page: Page, status: Status): Locator => page.locator(`[data-testid="board-column"][data-status-name="${status.name}"]`);
const card = (page: Page, number: number): Locator => page.getByTestId('board-card').filter({ has: page.getByText(`#${number}`, { exact: true }) });

/** Drags the card by the mouse onto the top of the column's cards, in small steps as a hand would. */
async function drag(page: Page, from: Locator, to: Locator): Promise<void> {
  const a = (await from.boundingBox())!;
  const b = (await to.locator('.fx-board-column__cards').boundingBox())!;
  await page.mouse.move(a.x + a.width / 2, a.y + 12);
  await page.mouse.down();
  await page.mouse.move(a.x + a.width / 2 + 10, a.y + 20, { steps: 4 });
  await page.mouse.move(b.x + b.width / 2, b.y + 10, { steps: 12 });
  await page.mouse.up();
}

describe('workboard', () => {
  it('a card dragged to another column stays there after a reload; a move the server refuses puts the card back', async () => {
    const [todo, doing] = [statuses.TODO![0]!, statuses.IN_PROGRESS![0]!];
    const first = await newWorkOrder(todo.id);
    const second = await newWorkOrder(todo.id);
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.setViewportSize({ width: 1400, height: 900 });
    await page.goto(`${env.server.url}/`);
    await card(page, first.worksheetId).waitFor();

    const saved = page.waitForResponse((r) => r.request().method() === 'PATCH' && r.url().endsWith(`/worksheets/${first.uuid}`));
    await drag(page, card(page, first.worksheetId), column(page, doing));
    expect((await saved).status()).toBe(200);
    expect((await saved).request().postDataJSON()).toEqual({ statusId: doing.id, order: 0 });
    await page.reload();
    await column(page, doing).getByText(`#${first.worksheetId}`, { exact: true }).waitFor();
    expect(await column(page, todo).getByText(`#${first.worksheetId}`, { exact: true }).count()).toBe(0);

    // The next move fails on the server's side: the card goes back to its column and the board says so.
    await page.route('**/api/worksheets/*', (route) => (route.request().method() === 'PATCH' ? route.fulfill({ status: 500, contentType: 'application/json', body: '{"code":"ERR_INTERNAL","message":"ERR_INTERNAL"}' }) : route.fallback()));
    const refused = page.waitForResponse((r) => r.request().method() === 'PATCH' && r.url().endsWith(`/worksheets/${second.uuid}`));
    await drag(page, card(page, second.worksheetId), column(page, doing));
    expect((await refused).status()).toBe(500);
    await page.getByText(`Work order #${second.worksheetId} could not be moved: it is back in its place.`).waitFor();
    await column(page, todo).getByText(`#${second.worksheetId}`, { exact: true }).waitFor();
    expect(await column(page, doing).getByText(`#${second.worksheetId}`, { exact: true }).count()).toBe(0);
    await page.unroute('**/api/worksheets/*');

    // By keyboard: the card takes the focus, Alt and an arrow move it, Enter opens it.
    await card(page, second.worksheetId).focus();
    const moved = page.waitForResponse((r) => r.request().method() === 'PATCH' && r.url().endsWith(`/worksheets/${second.uuid}`));
    await page.keyboard.press('Alt+ArrowRight');
    expect((await moved).status()).toBe(200);
    await column(page, statuses.TODO![1] ?? doing).getByText(`#${second.worksheetId}`, { exact: true }).waitFor();
    await page.keyboard.press('Enter');
    await page.waitForURL(`**/worksheets/${second.uuid}`);
  });

  it('at phone width the board scrolls inside itself, and a board the server cannot give says so with a retry', async () => {
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.setViewportSize({ width: 390, height: 844 });
    await page.route('**/api/worksheet-status', (route) => route.abort('connectionrefused'));
    await page.goto(`${env.server.url}/`);
    await page.getByTestId('list-error').waitFor();
    expect(await page.getByTestId('board-empty').count()).toBe(0);
    await page.unroute('**/api/worksheet-status');
    await page.getByTestId('list-error').getByRole('button', { name: 'Retry' }).click();
    await page.getByTestId('board-card').first().waitFor();
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
  });
});
