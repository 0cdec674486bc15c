import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { call, createVerifiedAccount, englishContext, signedInPage, serverAndBrowser, type Account } from './harness';

const env = serverAndBrowser();
let account: Account;
let worksheet: string;
const dir = mkdtempSync(join(tmpdir(), 'ferrovex-media-'));

beforeAll(async () => {
  account = await createVerifiedAccount(env.server);
  const { accessToken } = await call(env.server, 'POST', '/auth', { username: account.email, password: account.password });
  const statuses = await call(env.server, 'GET', '/worksheet-status', undefined, accessToken);
  const created = await call(env.server, 'POST', '/worksheets', { statusId: statuses.TODO[0].id }, accessToken);
  worksheet = created.uuid;
  execFileSync('convert', ['-size', '2400x1600', 'plasma:fractal', '-quality', '90', join(dir, 'engine bay.jpg')]);
  writeFileSync(join(dir, 'invoice.jpg'), 'These are notes saved with the wrong name.');
});

describe('work-order media', () => {
  it('uploads a photo, shows its thumbnail and viewer, reports a refused file, and deletes', async () => {
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.goto(`${env.server.url}/worksheets/${worksheet}`);
    const media = page.getByTestId('worksheet-media');
    await media.getByTestId('media-empty').waitFor();

    // Two files chosen at once: the photo is added, the text file named .jpg is refused with its reason.
    const uploads = page.waitForResponse((r) => r.url().endsWith(`/api/worksheets/${worksheet}/media`) && r.request().method() === 'POST' && r.status() === 400);
    await media.getByTestId('media-input').setInputFiles([join(dir, 'engine bay.jpg'), join(dir, 'invoice.jpg')]);
    await uploads;
    const failures = media.getByTestId('media-failures');
    await failures.waitFor();
    expect(await failures.innerText()).toContain('invoice.jpg');
    expect(await failures.innerText()).toContain('This kind of file is not accepted');

    const thumbnail = media.getByTestId('media-thumbnail');
    await thumbnail.waitFor();
    await expect.poll(() => thumbnail.evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth)).toBe(400);
    expect(await thumbnail.getAttribute('alt')).toBe('engine bay.jpg');

    // The viewer opens by keyboard and closes with Escape, giving the focus back.
    const opener = media.getByRole('button', { name: 'engine bay.jpg', exact: true });
    await opener.focus();
    await page.keyboard.press('Enter');
    const viewer = page.getByTestId('media-viewer');
    await viewer.waitFor();
    await expect.poll(() => viewer.evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth)).toBe(1600);
    await page.keyboard.press('Escape');
    await viewer.waitFor({ state: 'detached' });
    await expect.poll(() => opener.evaluate((b) => b === document.activeElement)).toBe(true);

    // The page shows the same after a reload; deleting asks first.
    await page.reload();
    await media.getByTestId('media-thumbnail').waitFor();
    page.once('dialog', (d) => void d.accept());
    await media.getByTestId('media-delete').click();
    await media.getByTestId('media-empty').waitFor();
  });

  it('fits a phone screen', async () => {
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.setViewportSize({ width: 390, height: 844 });
    await page.goto(`${env.server.url}/worksheets/${worksheet}`);
    const media = page.getByTestId('worksheet-media');
    await media.getByTestId('media-input').setInputFiles([join(dir, 'engine bay.jpg')]);
    await media.getByTestId('media-thumbnail').waitFor();
    const box = await media.boundingBox();
    expect(box!.x).toBeGreaterThanOrEqual(0);
    expect(box!.x + box!.width).toBeLessThanOrEqual(390);
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
  });
});
