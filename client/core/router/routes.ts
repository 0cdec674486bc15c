import type { RouteComponent, RouteRecordRaw } from 'vue-router';

type Lazy = () => Promise<RouteComponent | { default: RouteComponent }>;

const UUID = '[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}';
const uuid = (name: string) => `:${name}(${UUID})`;

export const NotFound: Lazy = () => import('../frame/NotFound.vue');

/** Paths that need no session: a path is public when it contains one of these. */
export const PUBLIC_FRAGMENTS = ['/print', '/view', '/book', '/verify-email', '/signup', '/signin'];
export const isPublicPath = (path: string): boolean => PUBLIC_FRAGMENTS.some((f) => path.includes(f));
export const isPrintPath = (path: string): boolean => path.includes('/print');

interface Entry {
  paths: string[];
  name: string;
  /** The view's chunk; views still to be built show the not-found view. */
  view?: Lazy;
  redirect?: string;
}

// In order: the first entry that matches wins.
export const ROUTE_TABLE: Entry[] = [
  { paths: ['/signin'], name: 'Signin', view: () => import('../account/Signin.vue') },
  { paths: ['/signup'], name: 'SignUp', view: () => import('../account/SignUp.vue') },
  { paths: ['/dashboard'], name: 'PageDashboard' },
  { paths: ['/verify-email'], name: 'VerifyEmail', view: () => import('../account/VerifyEmail.vue') },
  { paths: ['/lost-password'], name: 'LostPassword', view: () => import('../account/LostPassword.vue') },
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
  { paths: ['/customers'], name: 'PageCustomerList', view: () => import('../../customers/PageCustomerList.vue') },
  { paths: [`/customers/${uuid('customerUuid')}`], name: 'CustomerSingle', view: () => import('../../customers/CustomerSingle.vue') },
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
  { paths: ['/users', '/settings/users'], name: 'PageSettingUserList', view: () => import('../../users/PageSettingUserList.vue') },
  { paths: [`/users/${uuid('userUuid')}`], name: 'SettingAccountProfileOfUser', view: () => import('../../users/SettingAccountProfile.vue') },
  { paths: ['/settings/preferences'], name: 'SettingsPreferences', view: () => import('../settings/SettingsPreferences.vue') },
  { paths: ['/settings/language'], name: 'SettingsLanguageTime', view: () => import('../settings/SettingsLanguageTime.vue') },
  { paths: ['/settings/account/profile'], name: 'SettingAccountProfile', view: () => import('../../users/SettingAccountProfile.vue') },
  { paths: ['/settings/tasks'], name: 'SettingsTasks' },
  { paths: ['/settings/equipment'], name: 'PageSettingVehicles' },
  { paths: ['/settings/pricing'], name: 'SettingsPricing' },
  { paths: ['/settings/scheduling'], name: 'SettingsScheduling' },
  { paths: ['/settings/payments'], name: 'SettingsPayments' },
  { paths: ['/settings/notifications/email'], name: 'SettingsNotificationsEmail' },
];

export function buildRoutes(): RouteRecordRaw[] {
  const routes: RouteRecordRaw[] = ROUTE_TABLE.flatMap((entry) =>
    entry.paths.map((path, i): RouteRecordRaw => {
      const name = i === 0 ? entry.name : `${entry.name}:${i}`;
      if (entry.redirect) return { path, name, redirect: entry.redirect };
      return { path, name, component: entry.view ?? NotFound, meta: { view: entry.name } };
    }),
  );
  routes.push({ path: '/:unknown(.*)*', name: 'NotFound', component: NotFound });
  return routes;
}
