import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { call, createVerifiedAccount, englishContext, signedInPage, serverAndBrowser, type Account } from './harness';

const env = serverAndBrowser();
let account: Account;
let token: string;
const dir = mkdtempSync(join(tmpdir(), 'ferrovex-inspections-'));
const photo = join(dir, 'headlight.jpg');

async function newWorksheet(): Promise<string> {
  const statuses = await call(env.server, 'GET', '/worksheet-status', undefined, token);
  return (await call(env.server, 'POST', '/worksheets', { statusId: statuses.TODO[0].id }, token)).uuid;
}

beforeAll(async () => {
  account = await createVerifiedAccount(env.server);
  token = (await call(env.server, 'POST', '/auth', { username: account.email, password: account.password })).accessToken;
  execFileSync('convert', ['-size', '2600x1400', 'plasma:fractal', '-quality', '90', photo]);
});

describe('inspections', () => {
  it('starts from the starter template, records a major finding with a photo, completes, and turns it into a task', async () => {
    const worksheet = await newWorksheet();
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.goto(`${env.server.url}/worksheets/${worksheet}`);
    const section = page.getByTestId('worksheet-inspections');
    await section.getByTestId('inspections-empty').waitFor();

    await section.getByTestId('inspections-add').click();
    await page.getByTestId('inspection-template-choice').filter({ hasText: 'Vehicle inspection' }).click();
    const drawer = page.getByTestId('inspection-drawer');
    await drawer.waitFor();
    const progress = drawer.getByTestId('inspection-progress');
    expect(await progress.innerText()).toBe('1/5 — 0%');

    // The first checkpoint: Major, with a photo (resized on the way to 1920 px at most).
    const first = drawer.getByTestId('inspection-item').first();
    await first.getByTestId('severity-URGENT').click();
    await first.getByRole('button', { name: 'Notes' }).click();
    const uploaded = page.waitForResponse((r) => r.url().includes('/media') && r.request().method() === 'POST');
    await first.getByTestId('inspection-media-input').setInputFiles(photo);
    const media = await (await uploaded).json();
    expect(media.fileName).toBe('headlight.jpg');
    await first.getByTestId('inspection-media-item').waitFor();
    const thumbnail = first.getByRole('button', { name: media.fileName, exact: true });
    await thumbnail.focus();
    await page.keyboard.press('Enter');
    const viewer = page.getByTestId('media-viewer');
    await expect.poll(() => viewer.locator('img').evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth)).toBe(1920);
    await page.keyboard.press('Escape');
    await viewer.waitFor({ state: 'detached' });
    await expect.poll(() => thumbnail.evaluate((b) => b === document.activeElement)).toBe(true);

    // The autosave keeps the answer: it is there after the drawer is read again from the server.
    const inspection = (await call(env.server, 'GET', `/worksheets/${worksheet}/inspections`, undefined, token)).list[0];
    await expect
      .poll(async () => (await call(env.server, 'GET', `/worksheets/${worksheet}/inspections/${inspection.uuid}`, undefined, token)).responses[0]?.severity, { timeout: 5000 })
      .toBe('URGENT');

    // Every other checkpoint answered, section by section; the photo checkpoint needs its photo.
    for (let s = 0; s < 5; s++) {
      const items = drawer.getByTestId('inspection-item');
      const count = await items.count();
      for (let i = s === 0 ? 1 : 0; i < count; i++) {
        const item = items.nth(i);
        if (await item.getByTestId('media-take-photo').count()) {
          await item.getByTestId('inspection-media-input').first().setInputFiles(photo);
          await item.getByTestId('inspection-media-item').waitFor();
        } else await item.getByTestId('severity-OK').click();
      }
      if (s < 4) await page.getByRole('button', { name: 'Next →' }).click();
    }
    expect(await progress.innerText()).toBe('5/5 — 100%');
    await page.getByRole('button', { name: 'Complete inspection' }).click();
    await drawer.waitFor({ state: 'detached' });
    await section.getByTestId('inspection-status').filter({ hasText: 'Completed' }).waitFor();

    // The finding becomes a task of the work order, once.
    await section.getByTestId('inspection-select').click();
    await section.getByTestId('inspections-findings').click();
    const dialog = page.getByTestId('inspection-findings');
    expect(await dialog.getByTestId('inspection-finding').count()).toBe(1);
    await page.getByTestId('findings-add').click();
    await dialog.waitFor({ state: 'detached' });
    const lines = (await call(env.server, 'GET', `/worksheets/${worksheet}/entries`, undefined, token)).list;
    expect(lines).toHaveLength(1);
    expect(lines[0]).toMatchObject({
      type: 'SERVICE',
      name: 'Lights and signals',
      content: '[Major] Exterior > Lights and signals',
      sourceType: 'INSPECTION',
      sourceInspectionUuid: inspection.uuid,
      sourceSeverity: 'URGENT',
    });

    // Asked again, the finding shows as already added.
    await page.getByTestId('worksheet-inspections').getByTestId('inspection-select').click();
    await page.getByTestId('inspections-findings').click();
    await page.getByTestId('inspection-finding').getByText('Already added').waitFor();
    expect(await page.getByTestId('findings-add').isDisabled()).toBe(true);
  });

  it('works by keyboard and fits a phone screen', async () => {
    const worksheet = await newWorksheet();
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.setViewportSize({ width: 390, height: 844 });
    await page.goto(`${env.server.url}/worksheets/${worksheet}`);
    const add = page.getByTestId('inspections-add');
    await add.focus();
    await page.keyboard.press('Enter');
    const choice = page.getByTestId('inspection-template-choice').first();
    await choice.focus();
    await page.keyboard.press('Enter');
    const drawer = page.getByTestId('inspection-drawer');
    await drawer.waitFor();
    for (const el of [drawer, drawer.getByTestId('inspection-item').first()]) {
      const box = (await el.boundingBox())!;
      expect(box.x).toBeGreaterThanOrEqual(0);
      expect(box.x + box.width).toBeLessThanOrEqual(390);
    }
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
    await page.keyboard.press('Escape');
    await drawer.waitFor({ state: 'detached' });
  });
});
