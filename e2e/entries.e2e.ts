import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { call, createVerifiedAccount, englishContext, signedInPage, serverAndBrowser, type Account } from './harness';

const env = serverAndBrowser();
let account: Account;
let token: string;
const dir = mkdtempSync(join(tmpdir(), 'ferrovex-entries-'));
const money = new Intl.NumberFormat('en-US', { style: 'currency', currency: 'USD', minimumFractionDigits: 2 });

beforeAll(async () => {
  account = await createVerifiedAccount(env.server);
  token = (await call(env.server, 'POST', '/auth', { username: account.email, password: account.password })).accessToken;
  const product = (name: string, code: string, sell: number) =>
    call(env.server, 'POST', '/products', { name, code, description: '', tracked: false, price: { valuePerUnit: sell, costPerUnit: 0, rateType: 'STANDARD', priceType: 'SELL' } }, token);
  const pads = await product('Brake pads', 'BRK-1', 50);
  const rotor = await product('Brake rotor', 'ROT-7', 160);
  await call(env.server, 'POST', '/services', {
    name: 'Brake job', description: 'Front pads and rotors',
    price: { valuePerUnit: 180, rateType: 'FLAT', priceType: 'SELL' },
    linkedProducts: [{ productId: pads.id, defaultQuantity: 1 }, { productId: rotor.id, defaultQuantity: 2 }],
  }, token);
  execFileSync('convert', ['-size', '1200x800', 'plasma:fractal', '-quality', '85', join(dir, 'worn pads.jpg')]);
});

async function newWorkOrder(): Promise<string> {
  const statuses = await call(env.server, 'GET', '/worksheet-status', undefined, token);
  return (await call(env.server, 'POST', '/worksheets', { statusId: statuses.TODO[0].id }, token)).uuid;
}

const openPage = async (uuid: string, width = 1400): Promise<Page> => {
  const page = await signedInPage(await englishContext(env.browser), env.server, account);
  await page.setViewportSize({ width, height: 900 });
  await page.goto(`${env.server.url}/worksheets/${uuid}`);
  await page.getByTestId('tasks-table').waitFor();
  return page;
};

describe('lines of a work order', () => {
  it('adds a task from a catalogue service that brings two products, and the estimate follows; a photo added with a task shows in the media', async () => {
    const uuid = await newWorkOrder();
    const page = await openPage(uuid);
    const estimate = page.getByTestId('estimate-card');
    expect(await estimate.getByTestId('estimate-grandtotal').innerText()).toBe('$0.00');

    // The drawer takes the focus and gives it back when Escape closes it.
    const add = page.getByTestId('task-add');
    await add.focus();
    await page.keyboard.press('Enter');
    const drawer = page.getByTestId('drawer');
    await drawer.getByRole('heading', { name: 'Add an entry' }).waitFor();
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('data-testid'))).toBe('entry-text');
    await page.keyboard.press('Escape');
    await drawer.waitFor({ state: 'detached' });
    await expect.poll(() => add.evaluate((b) => b === document.activeElement)).toBe(true);

    await add.click();
    await drawer.getByTestId('entry-text').fill('brake');
    await drawer.getByTestId('entry-offers').getByRole('button', { name: /Brake job/ }).click();
    expect(await drawer.getByTestId('entry-text').inputValue()).toBe('Brake job');
    const created = page.waitForResponse((r) => r.url().includes(`/api/worksheets/${uuid}/entries`) && r.request().method() === 'POST');
    await drawer.getByRole('button', { name: 'Add', exact: true }).click();
    expect((await created).status()).toBe(201);
    await page.getByText('2 product(s) automatically added').waitFor();
    await drawer.waitFor({ state: 'detached' });

    await page.getByTestId('part-row').nth(1).waitFor();
    expect(await page.getByTestId('task-headline').allInnerTexts()).toEqual(['Brake job']);
    expect(await page.getByTestId('part-text').allInnerTexts()).toEqual(['Brake pads', 'Brake rotor']);
    expect(await page.getByTestId('part-qty').allInnerTexts()).toEqual(['1x', '2x']);
    const totals = await call(env.server, 'GET', `/worksheets/${uuid}/totals`, undefined, token);
    expect(totals.products).toBe(370);
    await expect.poll(() => estimate.getByTestId('estimate-products').innerText()).toBe(money.format(totals.products));
    expect(await estimate.getByTestId('estimate-grandtotal').innerText()).toBe(money.format(totals.grandtotal));
    expect(totals.grandtotal).toBeGreaterThan(0);

    // A photo added with the task goes to the work order's media.
    await page.getByTestId('task-edit').click();
    await drawer.getByTestId('entry-file-input').setInputFiles(join(dir, 'worn pads.jpg'));
    await drawer.getByTestId('entry-file').getByRole('img', { name: 'worn pads.jpg' }).waitFor();
    await drawer.getByRole('button', { name: 'Save', exact: true }).click();
    await drawer.waitFor({ state: 'detached' });
    const thumbnail = page.getByTestId('worksheet-media').getByTestId('media-thumbnail');
    await thumbnail.waitFor();
    await expect.poll(() => thumbnail.evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth)).toBeGreaterThan(0);
  });

  it('fits a phone screen, its drawer too', async () => {
    const uuid = await newWorkOrder();
    await call(env.server, 'POST', `/worksheets/${uuid}/entries`, { type: 'SERVICE', content: 'Diagnose a grinding noise from the front left wheel when braking at low speed\nRoad test first' }, token);
    const page = await openPage(uuid, 390);
    await page.getByTestId('task-row').waitFor();
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
    for (const id of ['tasks-table', 'parts-table', 'estimate-card']) {
      const box = await page.getByTestId(id).boundingBox();
      expect([id, box!.x >= 0 && box!.x + box!.width <= 390]).toEqual([id, true]);
    }
    await page.getByTestId('part-add').click();
    const drawer = page.getByTestId('drawer');
    await drawer.getByTestId('entry-text').waitFor();
    const box = await drawer.boundingBox();
    expect(box!.x >= 0 && box!.x + box!.width <= 390).toBe(true);
  });

  it('says the lines could not be read when the server cannot be reached, and reads them again on retry', async () => {
    const uuid = await newWorkOrder();
    await call(env.server, 'POST', `/worksheets/${uuid}/entries`, { type: 'SERVICE', content: 'Oil change' }, token);
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.route(`**/api/worksheets/${uuid}/entries`, (route) => route.abort('internetdisconnected'));
    await page.goto(`${env.server.url}/worksheets/${uuid}`);
    const error = page.getByTestId('list-error').first();
    await error.waitFor();
    expect(await page.getByTestId('tasks-empty').count()).toBe(0);
    await page.unroute(`**/api/worksheets/${uuid}/entries`);
    await error.getByRole('button', { name: 'Retry' }).click();
    await page.getByTestId('task-headline').getByText('Oil change').waitFor();
    expect(await page.evaluate(() => localStorage.getItem('accessToken'))).toBeTruthy();
  });
});
