import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { createVerifiedAccount, englishContext, signedInPage, serverAndBrowser, type Account } from './harness';
import { ROOT } from './support/processes.mjs';

// The scenarios run from client/: the server is told where the vehicle catalogue is.
const env = serverAndBrowser({ extraArgs: ['--vehicle-data', join(ROOT, 'build/vehicle-data/vpic.db')] });
let account: Account;

beforeAll(async () => {
  account = await createVerifiedAccount(env.server);
});

const englishPage = async (): Promise<Page> => signedInPage(await englishContext(env.browser), env.server, account);

describe('work orders', () => {
  it('adds a work order for a new customer and a car typed by its VIN, then finds it with the global search', async () => {
    const page = await englishPage();
    await page.goto(`${env.server.url}/worksheets`);
    await page.getByTestId('worksheet-list-empty').waitFor();

    await page.getByRole('button', { name: 'Add a work order' }).first().click();
    const drawer = page.getByTestId('drawer');
    await drawer.getByRole('heading', { name: 'Add a work order' }).waitFor();
    // A workspace without customers types the new one in at once.
    await drawer.locator('#customer-form-fullname').fill('Marie Tremblay');
    await drawer.locator('#customer-form-mobile').fill('(418) 555-0199');
    await drawer.locator('#customer-form-company').fill('Garage Tremblay');

    const decoded = page.waitForResponse((r) => r.url().endsWith('/api/vin/2HGFC2F56KH512345'));
    await drawer.getByLabel('V.I.N. 1', { exact: true }).click();
    await page.keyboard.type('2hgfc2f56kh512345', { delay: 20 });
    expect((await decoded).status()).toBe(200);
    await expect.poll(() => page.locator('#vehicle-model').inputValue()).toBe('Civic');
    await drawer.locator('#worksheet-po-number').fill('PO-4471');
    // The new workspace's default status is already chosen.
    expect(await drawer.getByTestId('worksheet-status').innerText()).not.toBe('');

    const created = page.waitForResponse((r) => new URL(r.url()).pathname === '/api/worksheets' && r.request().method() === 'POST');
    await drawer.getByRole('button', { name: 'Add', exact: true }).click();
    const answer = await created;
    expect(answer.status()).toBe(201);
    const body = await answer.json();
    const sent = answer.request().postDataJSON();
    expect(sent.mech).not.toHaveProperty('fields');
    expect(sent).toMatchObject({ poNumber: 'PO-4471', customer: { fullname: 'Marie Tremblay' }, mech: { serialNumber: '2HGFC2F56KH512345' } });
    expect(body).toMatchObject({ poNumber: 'PO-4471', mech: { serialNumber: '2HGFC2F56KH512345', modelYear: 2019, customer: { fullname: 'Marie Tremblay' } } });
    const number = `#${body.worksheetId}`;

    await page.waitForURL(`**/worksheets/${body.uuid}`);
    const summary = page.getByTestId('worksheet-summary');
    await summary.waitFor();
    expect(await summary.getByTestId('worksheet-number').innerText()).toBe(number);
    expect(await summary.getByTestId('worksheet-customer').innerText()).toBe('Garage Tremblay');
    expect(await summary.getByTestId('worksheet-vehicle').innerText()).toBe('2019 Honda Civic');

    await page.goto(`${env.server.url}/worksheets`);
    const row = page.getByTestId('worksheet-list').getByRole('row').nth(1);
    await row.getByText(number).waitFor();
    expect(await row.innerText()).toContain('Garage Tremblay');

    await page.getByTestId('global-search').fill('Tremblay');
    await page.getByTestId('search-results').getByRole('option', { name: number, exact: true }).click();
    await page.waitForURL(`**/worksheets/${body.uuid}`);
    await page.getByTestId('worksheet-summary').getByText(number).waitFor();
  });
});
