import { beforeAll, describe, expect, it } from 'vitest';
import { call, createVerifiedAccount, englishContext, signedInPage, serverAndBrowser, type Account } from './harness';

// The printed work order as the browser meets it: the route showing the server's document, the blank
// form from the list, and the same at phone width.
const env = serverAndBrowser();
let account: Account;
let worksheet: { uuid: string; worksheetId: number };

beforeAll(async () => {
  account = await createVerifiedAccount(env.server);
  const { accessToken } = await call(env.server, 'POST', '/auth', { username: account.email, password: account.password });
  const statuses = await call(env.server, 'GET', '/worksheet-status', undefined, accessToken);
  worksheet = await call(env.server, 'POST', '/worksheets', { statusId: statuses.TODO[0].id }, accessToken);
});

describe('printing work orders', () => {
  it("shows the work order's document under its number, at phone width too", async () => {
    for (const viewport of [{ width: 1280, height: 900 }, { width: 390, height: 844 }]) {
      const page = await signedInPage(await englishContext(env.browser), env.server, account);
      await page.setViewportSize(viewport);
      const answer = page.waitForResponse((r) => r.url().endsWith(`/api/worksheets/${worksheet.uuid}/print`));
      await page.goto(`${env.server.url}/worksheets/${worksheet.uuid}/print`);
      expect((await answer).headers()['content-type']).toBe('application/pdf');
      const frame = page.getByTestId('worksheet-print-document');
      await frame.waitFor();
      await expect.poll(() => page.title()).toBe(`#${worksheet.worksheetId}`);
      const box = await frame.boundingBox();
      expect(box && box.width).toBe(viewport.width);
      await page.context().close();
    }
  });

  it('asks the server for the blank form from the list and prints it from a hidden frame', async () => {
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.goto(`${env.server.url}/worksheets`);
    const answer = page.waitForResponse((r) => r.url().endsWith('/api/worksheets/print'));
    await page.getByRole('button', { name: 'Imprimer modèle vierge' }).click();
    expect((await answer).status()).toBe(200);
    await page.getByTestId('print-frame').waitFor({ state: 'attached' });
    await page.context().close();
  });
});
