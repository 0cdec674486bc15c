import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { createVerifiedAccount, englishContext, signedInPage, serverAndBrowser, type Account } from './harness';

const env = serverAndBrowser();
let account: Account;

beforeAll(async () => {
  account = await createVerifiedAccount(env.server);
});

const englishPage = async (): Promise<Page> => {
  const page = await signedInPage(await englishContext(env.browser), env.server, account);
  await page.setViewportSize({ width: 1400, height: 900 });
  return page;
};

const csv = (rows: string[][]) => Buffer.from(rows.map((r) => r.join(',')).join('\n') + '\n');
const HEADER = ['code', 'name', 'quantity', 'price', 'cost', 'Ref fab'];
const GOOD = [
  ['BRK-100', 'Brake pads front', '8', '89.99', '45', 'BP-4471'],
  ['FLT-200', 'Oil filter', '24', '12.50', '5.10', 'OF-22'],
];
const BAD = ['WIP-300', 'Wiper blade', 'twelve', '19.95', '7', 'WB-9'];

describe('products', () => {
  it('imports a CSV file: the bad row is named, the columns are mapped, and the products are in the list', async () => {
    const page = await englishPage();
    await page.goto(`${env.server.url}/products`);
    await page.getByTestId('product-list-empty').getByText('No products').waitFor();

    await page.getByRole('button', { name: 'Import', exact: true }).click();
    const dialog = page.getByRole('dialog').filter({ hasText: 'Import products' });
    const file = dialog.getByTestId('import-file');
    const start = dialog.getByTestId('import-start');

    // One bad row of three: the check names it, and the import cannot start.
    await file.setInputFiles({ name: 'parts.csv', mimeType: 'text/csv', buffer: csv([HEADER, ...GOOD, BAD]) });
    // The first step closes on a file with valid rows: the preview opens on the error.
    await dialog.getByText('1 erreurs trouvées sur 3 lignes').waitFor();
    await dialog.getByText(/^Ligne \d+: /).waitFor();
    expect((await dialog.getByTestId('import-badge').textContent())?.trim()).toBe('2 valides, 1 erreurs');
    expect(await start.isDisabled()).toBe(true);

    // The row corrected, the file checks clean; the column the service did not recognise is mapped by hand.
    await file.setInputFiles({ name: 'parts-fixed.csv', mimeType: 'text/csv', buffer: csv([HEADER, ...GOOD, ['WIP-300', 'Wiper blade', '12', '19.95', '7', 'WB-9']]) });
    await dialog.getByText('Validation réussie : 3 lignes valides').waitFor();
    const mapping = dialog.getByTestId('import-mapping');
    await mapping.waitFor();
    expect(await mapping.getByLabel('name', { exact: true }).inputValue()).toBe('IMPORT_FIELD_PRODUCT_NAME');
    await mapping.getByLabel('Ref fab', { exact: true }).selectOption({ label: 'Code manufacturier' });

    await start.click();
    await page.getByText('Import successful! 3 created, 0 updated.').waitFor();
    await dialog.waitFor({ state: 'detached' });

    const list = page.getByTestId('product-list');
    for (const name of ['Brake pads front', 'Oil filter', 'Wiper blade']) await list.getByRole('cell', { name, exact: true }).waitFor();
    const brakes = list.getByRole('row').filter({ hasText: 'Brake pads front' });
    expect(await brakes.getByRole('cell', { name: '$89.99', exact: true }).count()).toBe(1);

    // The mapped column reached the product: its manufacturer tile shows the part number.
    await brakes.getByRole('cell', { name: 'Brake pads front', exact: true }).click();
    const drawer = page.getByTestId('drawer');
    await drawer.getByRole('heading', { name: 'Edit product' }).waitFor();
    await drawer.getByTestId('tile-manufacturer').getByText('BP-4471').waitFor();
    expect(await drawer.getByTestId('price-sell').inputValue()).toBe('89.99');
  });
});
