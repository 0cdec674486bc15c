import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { call, createVerifiedAccount, englishContext, signedInPage, serverAndBrowser, type Account } from './harness';

const env = serverAndBrowser();
let account: Account;
let token: string;

beforeAll(async () => {
  account = await createVerifiedAccount(env.server);
  token = (await call(env.server, 'POST', '/auth', { username: account.email, password: account.password })).accessToken;
  const product = (name: string, code: string, cost: number, sell: number) =>
    call(env.server, 'POST', '/products', { name, code, description: '', tracked: false, price: { valuePerUnit: sell, costPerUnit: cost, rateType: 'STANDARD', priceType: 'SELL' } }, token);
  await product('Brake pads', 'BRK-1', 40, 50);
  await product('Brake rotor', 'ROT-7', 150, 160);
  await product('Wiper blade', 'WIP-3', 8, 12);
});

const englishPage = async (width = 1400): Promise<Page> => {
  const page = await signedInPage(await englishContext(env.browser), env.server, account);
  await page.setViewportSize({ width, height: 900 });
  return page;
};

describe('services and the pricing matrix', () => {
  it('creates a service with two linked products, then re-prices every product from a new matrix', async () => {
    const page = await englishPage();
    await page.goto(`${env.server.url}/services`);
    await page.getByTestId('service-list-empty').getByRole('button', { name: 'Add a service' }).click();
    const drawer = page.getByTestId('drawer');
    await drawer.getByRole('heading', { name: 'Add a service' }).waitFor();
    await drawer.getByLabel('Name').fill('Brake job');
    await drawer.getByLabel('Description').fill('Front pads and rotors');

    const search = drawer.getByTestId('linked-search');
    await search.click();
    await search.fill('brk');
    await drawer.getByRole('option', { name: 'Brake pads (BRK-1)' }).click();
    await search.fill('rotor');
    await search.press('ArrowDown');
    await search.press('Enter');
    const rows = drawer.getByTestId('linked-row');
    await rows.nth(1).waitFor();
    expect(await rows.allTextContents()).toEqual([expect.stringContaining('Brake rotor (ROT-7)'), expect.stringContaining('Brake pads (BRK-1)')]);
    await rows.nth(1).getByTestId('linked-quantity').fill('4');
    await rows.nth(1).getByTestId('linked-quantity').press('Tab');

    await drawer.getByRole('button', { name: 'Add', exact: true }).click();
    await page.getByText('Service added successfully!').waitFor();
    await drawer.waitFor({ state: 'detached' });
    const row = page.getByTestId('service-list').getByRole('row').filter({ hasText: 'Brake job' });
    await row.getByText('Brake rotor, Brake pads').waitFor();
    const stored = (await call(env.server, 'GET', '/services', undefined, token)).list;
    expect(stored[0].linkedProducts.map((l: { productId: number; defaultQuantity: number }) => l.defaultQuantity)).toEqual([1, 4]);

    // The matrix: up to 100 at 40 %, above at 25 %.
    await page.goto(`${env.server.url}/settings/pricing`);
    await page.getByText('No pricing matrix configured.').waitFor();
    const add = page.getByTestId('bracket-add');
    await add.click();
    await page.getByTestId('bracket-markup').first().fill('40');
    await page.getByTestId('bracket-markup').first().press('Tab');
    await add.click();
    expect(await page.getByTestId('bracket-to').first().inputValue()).toBe('100');
    expect(await page.getByTestId('bracket-from').nth(1).inputValue()).toBe('100');
    // A cost to below its cost from is raised to cost from + 1, and the next tier follows.
    await page.getByTestId('bracket-to').nth(1).fill('50');
    await page.getByTestId('bracket-to').nth(1).press('Tab');
    expect(await page.getByTestId('bracket-to').nth(1).inputValue()).toBe('101');
    await page.getByTestId('bracket-to').nth(1).fill('');
    await page.getByTestId('bracket-to').nth(1).press('Tab');

    await page.getByTestId('pricing-simulate').click();
    const impact = page.getByRole('dialog').filter({ hasText: 'Matrix Impact' });
    await impact.waitFor();
    // Pads 40 → 56 (was 50), rotor 150 → 187.50 (was 160), blade 8 → 11.20 (was 12).
    expect(await impact.getByTestId('impact-affected').textContent()).toBe('3');
    expect(await impact.getByTestId('impact-margins').textContent()).toContain('Current total margin: 24.00 $ → 56.70 $');
    await impact.getByText('160.00 $ → 187.50 $').waitFor();
    await impact.getByRole('contentinfo').getByRole('button', { name: 'Close' }).click();
    await impact.waitFor({ state: 'detached' });

    await page.getByTestId('pricing-apply').click();
    await page.getByTestId('pricing-apply-confirm').click();
    await page.getByText('Matrix applied successfully. (3 products affected)').waitFor();

    await page.goto(`${env.server.url}/products`);
    const list = page.getByTestId('product-list');
    for (const [name, price] of [['Brake pads', '$56.00'], ['Brake rotor', '$187.50'], ['Wiper blade', '$11.20']]) {
      await list.getByRole('row').filter({ hasText: name }).getByRole('cell', { name: price, exact: true }).waitFor();
    }
  });

  it('each screen: an error with Retry when the server cannot be reached, the keyboard, and a phone width', async () => {
    const page = await englishPage(390);
    for (const [path, api, add] of [
      ['/services', '**/api/services**', 'Ajouter'],
      ['/settings/labor-times', '**/api/labor-times**', 'Ajouter'],
      ['/settings/pricing', '**/api/pricing-matrix**', null],
    ] as const) {
      await page.route(api, (route) => route.abort('internetdisconnected'));
      await page.goto(`${env.server.url}${path}`);
      await page.getByTestId('list-error').waitFor();
      await page.unroute(api);
      await page.getByTestId('list-error').getByRole('button', { name: 'Retry' }).click();
      await page.getByTestId('list-error').waitFor({ state: 'detached' });
      expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
      if (!add) continue;
      const opener = page.getByRole('button', { name: add, exact: true });
      await opener.focus();
      await page.keyboard.press('Enter');
      const drawer = page.getByTestId('drawer');
      await drawer.waitFor();
      expect(await drawer.evaluate((el) => el.contains(document.activeElement))).toBe(true);
      expect(await drawer.evaluate((el) => el.scrollWidth <= el.clientWidth)).toBe(true);
      await page.keyboard.press('Escape');
      await drawer.waitFor({ state: 'detached' });
      expect(await opener.evaluate((el) => el === document.activeElement)).toBe(true);
    }
    // The matrix at phone width: its rows fit.
    await page.getByTestId('pricing-matrix').getByRole('heading', { name: 'Pricing Matrix' }).waitFor();
    if (!(await page.getByTestId('bracket-row').count())) await page.getByTestId('bracket-add').click();
    const first = page.getByTestId('bracket-row').first();
    const box = (await first.boundingBox())!;
    expect(box.x + box.width).toBeLessThanOrEqual(390);

    // A refusal of the server shows on the row it names: an open first tier overlaps the next.
    if ((await page.getByTestId('bracket-row').count()) < 2) await page.getByTestId('bracket-add').click();
    await page.getByTestId('bracket-to').first().fill('');
    await page.getByTestId('bracket-to').first().press('Tab');
    await page.getByTestId('pricing-save').click();
    await page.getByTestId('bracket-row').nth(1).getByTestId('bracket-error').getByText('This tier overlaps the previous one.').waitFor();
    expect(await page.getByTestId('bracket-row').first().getByTestId('bracket-error').count()).toBe(0);
  });
});
