import { createMemoryHistory, createRouter, type RouteRecordRaw } from 'vue-router';
import type { AppModule, LazyView } from '../modules/appModule';
import { MODULES } from '../modules/modules';

const UUID = '[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}';
const uuid = (name: string) => `:${name}(${UUID})`;

export const NotFound: LazyView = () => import('../frame/NotFound.vue');

/** Paths that need no session: a path is public when it contains one of these. */
export const PUBLIC_FRAGMENTS = ['/print', '/view', '/book', '/verify-email', '/signup', '/signin'];
export const isPublicPath = (path: string): boolean => PUBLIC_FRAGMENTS.some((f) => path.includes(f));
/** Screens a visitor without a session reaches from the sign-in screen only (a direct visit goes to sign-in). */
export const FROM_SIGN_IN_PATHS = ['/lost-password'];
export const isPrintPath = (path: string): boolean => path.includes('/print');

interface Entry {
  paths: string[];
  /** The view's name: a module provides the view under it; until one does, the not-found view shows. */
  name: string;
  redirect?: string;
}

// In order: the first entry that matches wins.
export const ROUTE_TABLE: Entry[] = [
  { paths: ['/signin'], name: 'Signin' },
  { paths: ['/signup'], name: 'SignUp' },
  { paths: ['/dashboard'], name: 'PageDashboard' },
  { paths: ['/verify-email'], name: 'VerifyEmail' },
  { paths: ['/lost-password'], name: 'LostPassword' },
  { paths: ['/', '/index.html'], name: 'PageWorkboard' },
  { paths: ['/events'], name: 'PageEvents' },
  { paths: ['/settings/support'], name: 'Support' },
  { paths: ['/services'], name: 'PageServiceList' },
  { paths: ['/products'], name: 'PageProductList' },
  { paths: ['/suppliers'], name: 'PageSupplierList' },
  { paths: [`/purchase-orders/${uuid('purchaseOrderUuid')}/print`], name: 'PagePurchaseOrderPrint' },
  { paths: ['/purchase-orders'], name: 'PagePurchaseOrderList' },
  { paths: ['/worksheets'], name: 'PageWorksheetList' },
  { paths: ['/worksheets/print'], name: 'PageWorksheetListPrint' },
  { paths: [`/worksheets/${uuid('worksheetUuid')}`], name: 'PageWorksheetSingle' },
  { paths: [`/worksheets/${uuid('worksheetUuid')}/print`], name: 'PageWorksheetPrint' },
  { paths: ['/equipments'], name: 'PageEquipmentList' },
  { paths: [`/mechs/${uuid('uuid')}`], name: 'MechSingle' },
  { paths: ['/timelogs'], name: 'PageTimeLogList' },
  { paths: ['/timelogs/print'], name: 'PageTimeLogPrint' },
  { paths: ['/customers'], name: 'PageCustomerList' },
  { paths: [`/customers/${uuid('customerUuid')}`], name: 'CustomerSingle' },
  { paths: ['/invoices'], name: 'PageInvoiceList' },
  { paths: ['/invoices/print'], name: 'PageInvoiceListPrint' },
  { paths: [`/invoices/${uuid('invoiceUuid')}/view`], name: 'PageInvoiceView' },
  { paths: [`/invoices/${uuid('invoiceUuid')}`], name: 'PageInvoiceSingle' },
  { paths: ['/book/:slug([A-Za-z0-9-]+)'], name: 'PageBookingView' },
  { paths: [`/invoices/${uuid('invoiceUuid')}/print`], name: 'PageInvoicePrint' },
  { paths: ['/settings'], name: 'Settings', redirect: '/settings/preferences' },
  { paths: ['/settings/workorders'], name: 'SettingsWorkOrder' },
  { paths: ['/settings/workspace'], name: 'SettingsWorkspace' },
  { paths: ['/settings/api-tokens'], name: 'SettingsApiTokens' },
  { paths: ['/settings/invoice'], name: 'SettingsInvoicing' },
  { paths: ['/settings/labor-times'], name: 'PageLaborTimeList' },
  { paths: ['/settings/inspection-templates'], name: 'PageInspectionTemplateList' },
  { paths: ['/users', '/settings/users'], name: 'PageSettingUserList' },
  { paths: [`/users/${uuid('userUuid')}`], name: 'SettingAccountProfileOfUser' },
  { paths: ['/settings/preferences'], name: 'SettingsPreferences' },
  { paths: ['/settings/language'], name: 'SettingsLanguageTime' },
  { paths: ['/settings/account/profile'], name: 'SettingAccountProfile' },
  { paths: ['/settings/tasks'], name: 'SettingsTasks' },
  { paths: ['/settings/equipment'], name: 'PageSettingVehicles' },
  { paths: ['/settings/pricing'], name: 'SettingsPricing' },
  { paths: ['/settings/scheduling'], name: 'SettingsScheduling' },
  { paths: ['/settings/payments'], name: 'SettingsPayments' },
  { paths: ['/settings/notifications/email'], name: 'SettingsNotificationsEmail' },
];

/** Each route name's view, from every module. */
function viewsOf(modules: AppModule[]): Map<string, LazyView> {
  const views = new Map<string, LazyView>();
  for (const module of modules) for (const [name, view] of Object.entries(module.views ?? {})) if (!views.has(name)) views.set(name, view);
  return views;
}

/** What the modules declare that the route table cannot honour: a view, a link or a menu entry to no route. */
export function moduleProblems(modules: AppModule[] = MODULES): string[] {
  const names = new Set(ROUTE_TABLE.map((e) => e.name));
  const router = createRouter({ history: createMemoryHistory(), routes: buildRoutes([]) });
  const routed = (path: string) => router.resolve(path).name !== 'NotFound';
  const problems: string[] = [];
  const owner = new Map<string, string>();
  for (const module of modules) {
    for (const name of Object.keys(module.views ?? {})) {
      if (!names.has(name)) problems.push(`${module.name}: the view ${name} names no route`);
      const first = owner.get(name);
      if (first) problems.push(`${module.name}: the view ${name} is also provided by ${first}`);
      else owner.set(name, module.name);
    }
    for (const { path } of [...(module.nav ?? []), ...(module.settings ?? [])]) {
      if (!routed(path)) problems.push(`${module.name}: the link ${path} leads to no route`);
    }
  }
  return problems;
}

export function buildRoutes(modules: AppModule[] = MODULES): RouteRecordRaw[] {
  const views = viewsOf(modules);
  const routes: RouteRecordRaw[] = ROUTE_TABLE.flatMap((entry) =>
    entry.paths.map((path, i): RouteRecordRaw => {
      const name = i === 0 ? entry.name : `${entry.name}:${i}`;
      if (entry.redirect) return { path, name, redirect: entry.redirect };
      return { path, name, component: views.get(entry.name) ?? NotFound, meta: { view: entry.name } };
    }),
  );
  routes.push({ path: '/:unknown(.*)*', name: 'NotFound', component: NotFound });
  return routes;
}
