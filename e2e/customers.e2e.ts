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

/** Types into a picker and takes the option with that exact name. */
async function pick(page: Page, inputId: string, typed: string, option: string): Promise<void> {
  await page.locator(`#${inputId}`).fill(typed);
  await page.getByRole('option', { name: option, exact: true }).click();
}

const answerOf = async (page: Page, path: string, method: string, action: () => Promise<unknown>) => {
  const response = page.waitForResponse((r) => new URL(r.url()).pathname === `/api${path}` && r.request().method() === method);
  await action();
  const answer = await response;
  return { status: answer.status(), body: await answer.json() };
};

describe('customers and their vehicles', () => {
  it('adds a business customer with a Quebec address, then a car from its typed VIN, finds the customer again and deletes them with their car', async () => {
    const page = await englishPage();
    await page.goto(`${env.server.url}/customers`);
    await page.getByText('Aucun client enregistré').waitFor();

    await page.getByRole('button', { name: 'Ajouter un client' }).first().click();
    const drawer = page.getByTestId('drawer');
    await drawer.getByRole('heading', { name: 'Add a customer' }).waitFor();
    await drawer.getByTestId('customer-type-choice').getByText('Business').click();
    await drawer.getByLabel('Full name').fill('Marie Tremblay');
    await drawer.getByLabel('Mobile').fill('(418) 555-0199');
    await drawer.getByLabel('ID / Company Name').fill('Garage Tremblay');
    await drawer.getByLabel('Street Number').fill('12');
    await drawer.getByLabel('Street name').fill('Rue Principale');
    await pick(page, 'customer-address-country', 'cana', 'Canada');
    await pick(page, 'customer-address-region', 'queb', 'Quebec');
    // Lyster is one of the localities the gazetteer lacks.
    await pick(page, 'customer-address-city', 'lyst', 'Lyster');
    await drawer.getByLabel('Zip Code').fill('g0s1v0');
    expect(await drawer.getByLabel('Zip Code').inputValue()).toBe('G0S 1V0');

    const created = await answerOf(page, '/customers', 'POST', () => drawer.getByRole('button', { name: 'Add', exact: true }).click());
    expect(created.status).toBe(201);
    expect(created.body).toMatchObject({
      fullname: 'Marie Tremblay',
      type: 'BUSINESS',
      address: { name: 'Garage Tremblay', street_number: '12', address_line_1: 'Rue Principale', city: 'Lyster', region: 'Quebec', country: 'CA', postcode: 'G0S 1V0', type: 'BILLING' },
    });
    const uuid = created.body.uuid as string;
    await page.waitForURL(`**/customers/${uuid}`);
    await page.getByRole('heading', { name: 'Garage Tremblay' }).waitFor();
    expect(await page.getByTestId('customer-contact').getByRole('link', { name: '(418) 555-0199' }).getAttribute('href')).toBe('tel:4185550199');
    expect(await page.getByTestId('customer-type').innerText()).toBe('Business');

    await page.getByRole('button', { name: 'Add a vehicle' }).click();
    const vehicleDrawer = page.getByTestId('drawer');
    await vehicleDrawer.getByRole('heading', { name: 'Add a vehicle' }).waitFor();
    await vehicleDrawer.getByText('Maintenance log empty').waitFor();
    const decoded = page.waitForResponse((r) => r.url().endsWith('/api/vin/2HGFC2F56KH512345'));
    await page.getByLabel('V.I.N. 1', { exact: true }).click();
    await page.keyboard.type('2hgfc2f56kh512345', { delay: 20 });
    expect((await decoded).status()).toBe(200);
    await expect.poll(() => page.locator('#vehicle-make').inputValue()).toBe('Honda');
    await expect.poll(() => page.locator('#vehicle-model').inputValue()).toBe('Civic');
    await expect.poll(() => page.locator('#vehicle-year').inputValue()).toBe('2019');
    // Letters are refused at the field, not dropped into an empty mileage.
    await vehicleDrawer.getByLabel('Mileage').fill('abc');
    await vehicleDrawer.getByRole('alert').filter({ hasText: 'Enter the mileage as a whole number.' }).waitFor();
    await vehicleDrawer.getByLabel('Mileage').fill('84250');
    expect(await vehicleDrawer.getByRole('alert').count()).toBe(0);

    const saved = await answerOf(page, '/mechs', 'POST', () => vehicleDrawer.getByRole('button', { name: 'Add', exact: true }).last().click());
    expect(saved.status).toBe(201);
    expect(saved.body).toMatchObject({
      serialNumber: '2HGFC2F56KH512345',
      modelYear: 2019,
      model: { name: 'Civic', make: { name: 'Honda' } },
      customer: { uuid },
      metric: { mileage_in: 84250 },
    });
    expect(saved.body.fieldValues.find((v: { purpose: string }) => v.purpose === 'MILEAGE')?.value).toBe(84250);
    const row = page.getByTestId('customer-vehicle');
    await row.getByText('2019 Honda Civic').waitFor();
    expect(await row.innerText()).toContain('2HGFC2F56KH512345');

    await page.goto(`${env.server.url}/customers`);
    const listed = page.getByTestId('customer-list').getByRole('row').nth(1);
    await listed.getByText('Garage Tremblay').waitFor();
    expect((await listed.innerText()).split(/\s*\t\s*|\n/).filter(Boolean)).toEqual(['Garage Tremblay', 'Marie Tremblay', '(418) 555-0199', 'Business']);

    await page.getByTestId('global-search').fill('tremblay');
    const found = page.getByTestId('search-results').getByRole('option', { name: 'Garage Tremblay' });
    await found.click();
    await page.waitForURL(`**/customers/${uuid}`);
    await page.getByRole('heading', { name: 'Garage Tremblay' }).waitFor();

    // The confirmation says the car goes with the customer.
    await page.getByRole('button', { name: 'Edit', exact: true }).first().click();
    await page.getByTestId('drawer').getByRole('button', { name: 'Delete', exact: true }).click();
    const confirmation = page.getByRole('dialog').filter({ hasText: 'Confirm deletion' });
    await confirmation.getByTestId('deletion-vehicles').getByText('Their vehicle is deleted with them.').waitFor();
    const deleted = page.waitForResponse((r) => new URL(r.url()).pathname === `/api/customers/${uuid}` && r.request().method() === 'DELETE');
    await confirmation.getByTestId('confirm-delete').click();
    expect((await deleted).status()).toBe(204);
    await page.waitForURL('**/customers');
    await page.getByText('Aucun client enregistré').waitFor();
  });
});
