export interface NavEntry {
  label: string;
  path: string;
  icon: string;
}

export const MAIN_NAV: NavEntry[] = [
  { label: 'nav.dashboard', path: '/dashboard', icon: 'pi pi-chart-bar' },
  { label: 'nav.workflow', path: '/', icon: 'pi pi-th-large' },
  { label: 'nav.workorder', path: '/worksheets', icon: 'pi pi-file-edit' },
  { label: 'nav.customer', path: '/customers', icon: 'pi pi-users' },
  { label: 'nav.events', path: '/events', icon: 'pi pi-calendar' },
  { label: 'nav.invoice', path: '/invoices', icon: 'pi pi-receipt' },
  { label: 'nav.timesheet', path: '/timelogs', icon: 'pi pi-clock' },
  { label: 'nav.service', path: '/services', icon: 'pi pi-wrench' },
  { label: 'nav.product', path: '/products', icon: 'pi pi-box' },
  { label: 'nav.supplier', path: '/suppliers', icon: 'pi pi-truck' },
  { label: 'nav.purchaseOrder', path: '/purchase-orders', icon: 'pi pi-shopping-cart' },
];

/** Whether a navigation entry stands for the current path. */
export function isEntryActive(entryPath: string, current: string): boolean {
  if (entryPath === '/') return current === '/' || current === '';
  return current.startsWith(entryPath);
}

export interface SettingsGroup {
  /** A translation key, a fixed title, or none. */
  title?: { key?: string; text?: string };
  entries: { label: { key?: string; text?: string }; path: string }[];
}

export const SETTINGS_MENU: SettingsGroup[] = [
  {
    entries: [
      { label: { key: 'sidenav.link.profile' }, path: '/settings/account/profile' },
      { label: { key: 'sidenav.link.preferences' }, path: '/settings/preferences' },
      { label: { key: 'notification.title' }, path: '/settings/notifications/email' },
    ],
  },
  { title: { text: 'Ferrovex' }, entries: [{ label: { key: 'sidenav.link.apiKey' }, path: '/settings/api-tokens' }] },
  {
    title: { key: 'sidenav.group.administration' },
    entries: [
      { label: { key: 'sidenav.link.workspace' }, path: '/settings/workspace' },
      { label: { key: 'sidenav.link.languageAndDate' }, path: '/settings/language' },
      { label: { key: 'sidenav.link.users' }, path: '/settings/users' },
      { label: { key: 'sidenav.link.billing' }, path: '/settings/invoice' },
      { label: { key: 'payment.online.page_title' }, path: '/settings/payments' },
      { label: { key: 'sidenav.link.equipment' }, path: '/settings/equipment' },
      { label: { key: 'sidenav.link.workorder' }, path: '/settings/workorders' },
      { label: { key: 'sidenav.link.pricing' }, path: '/settings/pricing' },
      { label: { key: 'sidenav.link.services' }, path: '/settings/tasks' },
      { label: { key: 'sidenav.link.laborTimes' }, path: '/settings/labor-times' },
      { label: { key: 'sidenav.link.inspectionTemplates' }, path: '/settings/inspection-templates' },
      { label: { text: 'Planification' }, path: '/settings/scheduling' },
    ],
  },
];
