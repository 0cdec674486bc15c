import { beforeAll, describe, expect, it } from 'vitest';
import { call, createVerifiedAccount, englishContext, signedInPage, serverAndBrowser, type Account } from './harness';

const env = serverAndBrowser();
let account: Account;
let token: string;
let worksheet: { uuid: string; worksheetId: number };
let task: { id: number };

const hoursOnTask = async () => {
  const { list } = await call(env.server, 'GET', `/worksheets/${worksheet.uuid}/entries`, undefined, token);
  return Number(list.find((e: { id: number }) => e.id === task.id).totals.calculatedTime);
};

beforeAll(async () => {
  account = await createVerifiedAccount(env.server);
  token = (await call(env.server, 'POST', '/auth', { username: account.email, password: account.password })).accessToken;
  const statuses = await call(env.server, 'GET', '/worksheet-status', undefined, token);
  worksheet = await call(env.server, 'POST', '/worksheets', { statusId: statuses.TODO[0].id }, token);
  task = await call(env.server, 'POST', `/worksheets/${worksheet.uuid}/entries`, { type: 'SERVICE', content: 'Brake pads' }, token);
});

describe('time logs', () => {
  it('shows a running clock in the navigation and clocks out from it', async () => {
    await call(env.server, 'POST', `/worksheets/${worksheet.uuid}/clockin`, { entryId: task.id }, token);
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.goto(`${env.server.url}/`);
    const clock = page.getByTestId('running-clock');
    await clock.waitFor();
    expect(await page.getByTestId('running-clock-time').innerText()).toMatch(/^\d+m$/);

    await clock.click();
    const list = page.getByTestId('running-clock-list');
    await list.waitFor();
    expect(await list.innerText()).toContain(`#${worksheet.worksheetId}`);
    expect(await list.innerText()).toContain('Brake pads');
    await list.getByTestId('running-clock-out').click();
    await clock.waitFor({ state: 'detached' });
    const { items } = await call(env.server, 'GET', '/timelog?limit=10', undefined, token);
    expect(items.every((l: { endTime: string | null }) => l.endTime)).toBe(true);
  });

  it('logs time on a task in the drawer and shows the hours', async () => {
    const before = await hoursOnTask();
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.goto(`${env.server.url}/timelogs`);
    await page.getByTestId('timelog-list').waitFor();
    await page.getByRole('button', { name: 'Log time' }).click();
    const drawer = page.getByTestId('drawer');
    await drawer.getByRole('heading', { name: 'Add a time entry' }).waitFor();
    await drawer.locator('#timelog-workorder').click();
    await drawer.getByRole('option', { name: `#${worksheet.worksheetId}` }).click();
    await drawer.locator('#timelog-entry').click();
    await drawer.getByRole('option', { name: 'Brake pads' }).click();
    await drawer.getByTestId('timelog-text').fill('1h30m');
    await drawer.getByTestId('timelog-text').press('Tab');
    await expect.poll(() => drawer.getByTestId('timelog-end').inputValue()).not.toBe('');
    await drawer.getByRole('button', { name: 'Add', exact: true }).click();
    await drawer.waitFor({ state: 'detached' });

    await page.getByRole('cell', { name: '1.50' }).waitFor();
    await expect.poll(hoursOnTask).toBeCloseTo(before + 1.5, 2);

    // The log opens again by its row, and the drawer closes with Escape.
    await page.getByRole('cell', { name: '1.50' }).click();
    await drawer.getByRole('heading', { name: 'Edit time entry' }).waitFor();
    expect(await drawer.getByTestId('timelog-text').inputValue()).toBe('1h30m');
    await page.keyboard.press('Escape');
    await drawer.waitFor({ state: 'detached' });
  });

  it("prints the selected logs through the server's document, and shows it on the printable route", async () => {
    const log = await call(env.server, 'POST', '/timelog',
      { startTime: '2026-03-02T13:00:00Z', endTime: '2026-03-02T14:30:00Z', workorderUuid: worksheet.uuid }, token);
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.goto(`${env.server.url}/timelogs?worksheetUuid=${worksheet.uuid}&worksheetId=${worksheet.worksheetId}`);
    await page.getByTestId('timelog-list').waitFor();
    await page.getByRole('checkbox', { name: String(log.id) }).click();
    const answer = page.waitForResponse((r) => r.url().includes('/api/timelog/print?'));
    await page.getByRole('button', { name: 'Print' }).click();
    const printed = await answer;
    expect(printed.headers()['content-type']).toBe('application/pdf');
    const query = new URL(printed.url()).searchParams;
    expect(query.get('ids')).toBe(String(log.id));
    expect(query.get('worksheetUuid')).toBe(worksheet.uuid);
    await page.getByTestId('print-frame').waitFor({ state: 'attached' });

    await page.goto(`${env.server.url}/timelogs/print?worksheetUuid=${worksheet.uuid}&worksheetId=${worksheet.worksheetId}`);
    await page.getByTestId('timelog-print-document').waitFor();
    await expect.poll(() => page.title()).toBe(`Time Log — #${worksheet.worksheetId}`);
    await page.context().close();
  });

  it('fits a phone screen with the clock in the bottom bar', async () => {
    await call(env.server, 'POST', `/worksheets/${worksheet.uuid}/clockin`, { entryId: task.id }, token);
    const page = await signedInPage(await englishContext(env.browser), env.server, account);
    await page.setViewportSize({ width: 390, height: 844 });
    await page.goto(`${env.server.url}/timelogs`);
    await page.getByTestId('timelog-list').waitFor();
    const clock = page.getByTestId('bottom-bar').getByTestId('running-clock');
    await clock.waitFor();
    const box = await clock.boundingBox();
    expect(box!.x + box!.width).toBeLessThanOrEqual(390);
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
  });
});
