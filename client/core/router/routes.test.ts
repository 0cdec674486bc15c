import { describe, expect, it } from 'vitest';
import { createMemoryHistory, createRouter } from 'vue-router';
import { buildRoutes, isPublicPath, moduleProblems, NotFound } from './routes';
import { defineModule } from '../modules/appModule';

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

describe('modules on the route table', () => {
  const view = () => Promise.resolve({ render: () => null });
  const componentOf = (routes: ReturnType<typeof buildRoutes>, name: string) => routes.find((r) => r.name === name)?.component;

  it('the modules of this build declare nothing the route table cannot honour', () => expect(moduleProblems()).toEqual([]));

  it('a view comes from its module; a route no module serves keeps the not-found view', () => {
    const routes = buildRoutes([defineModule({ name: 'workorders', views: { PageWorksheetList: view } })]);
    expect(componentOf(routes, 'PageWorksheetList')).toBe(view);
    expect(componentOf(routes, 'PageInvoiceList')).toBe(NotFound);
  });

  it('reports a view named for no route, a view given twice and a link to no route', () => {
    const modules = [
      defineModule({ name: 'workorders', views: { PageWorkorderList: view, PageWorksheetList: view }, nav: [{ label: 'x', path: '/workorders/x/y', icon: '', order: 1 }] }),
      defineModule({ name: 'time', views: { PageWorksheetList: view }, settings: [{ group: 'administration', label: { text: 'x' }, path: '/settings/time', order: 1 }] }),
    ];
    expect(moduleProblems(modules)).toEqual([
      'workorders: the view PageWorkorderList names no route',
      'workorders: the link /workorders/x/y leads to no route',
      'time: the view PageWorksheetList is also provided by workorders',
      'time: the link /settings/time leads to no route',
    ]);
  });
});

