import { describe, expect, it } from 'vitest';
import { createMemoryHistory, createRouter } from 'vue-router';
import { buildRoutes, isPublicPath } from './routes';

const router = createRouter({ history: createMemoryHistory(), routes: buildRoutes(), strict: true, sensitive: true });
const uuid = '0190a0b2-1111-7000-8000-000000000001';
const viewOf = (path: string) => {
  const r = router.resolve(path);
  return r.redirectedFrom ? r.fullPath : (r.meta.view ?? r.name);
};

describe('route table', () => {
  it.each([
    ['/signin', 'Signin'],
    ['/', 'PageWorkboard'],
    ['/index.html', 'PageWorkboard'],
    ['/worksheets/print', 'PageWorksheetListPrint'],
    [`/worksheets/${uuid}`, 'PageWorksheetSingle'],
    [`/worksheets/${uuid}/print`, 'PageWorksheetPrint'],
    [`/worksheets/${uuid.toUpperCase()}`, 'NotFound'],
    [`/invoices/${uuid}/view`, 'PageInvoiceView'],
    [`/invoices/${uuid}/print`, 'PageInvoicePrint'],
    [`/invoices/${uuid}`, 'PageInvoiceSingle'],
    ['/book/garage-du-coin-2', 'PageBookingView'],
    ['/book/no_underscores', 'NotFound'],
    ['/users', 'PageSettingUserList'],
    ['/settings/users', 'PageSettingUserList'],
    [`/users/${uuid}`, 'SettingAccountProfileOfUser'],
    ['/settings/account/profile', 'SettingAccountProfile'],
    ['/settings/preferences?tab=1', 'SettingsPreferences'],
    ['/nowhere', 'NotFound'],
  ])('%s shows %s', (path, view) => expect(viewOf(path)).toBe(view));

  it('sends /settings to /settings/preferences', async () => {
    await router.push('/settings');
    expect(router.currentRoute.value.path).toBe('/settings/preferences');
  });

  it.each([
    [`/invoices/${uuid}/view`, true],
    ['/worksheets/print', true],
    ['/verify-email', true],
    ['/lost-password', false],
    [`/invoices/${uuid}`, false],
  ])('%s is public: %s', (path, open) => expect(isPublicPath(path)).toBe(open));
});
