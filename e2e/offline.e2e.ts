import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { appendFileSync, cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser } from 'playwright-core';
import { launchBrowser, startServer, WEB_ROOT, type RunningServer } from './harness';

let server: RunningServer;
let browser: Browser;
let webRoot: string;

beforeAll(async () => {
  // A copy of the built interface, so that a new version can be published during the scenario.
  webRoot = mkdtempSync(join(tmpdir(), 'ferrovex-web-'));
  cpSync(WEB_ROOT, webRoot, { recursive: true });
  [server, browser] = await Promise.all([startServer({ webRoot }), launchBrowser()]);
});
afterAll(async () => {
  await browser?.close();
  await server?.stop();
  rmSync(webRoot, { recursive: true, force: true });
});

describe('the web edition offline', () => {
  it('keeps working without the server, and offers a new version once it is published', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${server.url}/signin`);
    await page.waitForFunction(async () => (await navigator.serviceWorker.ready).active?.state === 'activated');
    await page.reload();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);

    await context.setOffline(true);
    await page.goto(`${server.url}/lost-password`);
    await page.getByTestId('language-switch').waitFor();
    await context.setOffline(false);

    await page.goto(`${server.url}/signin`);
    appendFileSync(join(webRoot, 'sw.js'), '\n// next version\n');
    // The page looks for a new version 10 s after it starts.
    const prompt = page.getByText('Nouvelle version disponible');
    await prompt.waitFor({ timeout: 20_000 });
    await page.getByText('Une nouvelle version est prête à être installé. Corrections de bugs et nouvelles fonctionnalités vous attendent.').waitFor();
    const reloaded = page.waitForEvent('load');
    await page.getByRole('button', { name: "Recharger l'application" }).click();
    await reloaded;
    expect(await page.evaluate(() => navigator.serviceWorker.controller?.state)).toBe('activated');
  });
});
