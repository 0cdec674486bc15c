// Invoices and payments. The views are still to be built: their routes show the not-found view.
import { defineModule } from '../core/modules/appModule';

export default defineModule({
  name: 'invoicing',
  nav: [{ label: 'nav.invoice', path: '/invoices', icon: 'pi pi-receipt', order: 60 }],
  settings: [
    { group: 'administration', label: { key: 'sidenav.link.billing' }, path: '/settings/invoice', order: 40 },
    { group: 'administration', label: { key: 'payment.online.page_title' }, path: '/settings/payments', order: 50 },
  ],
  search: [{ answerKey: 'invoices', title: 'invoice.title', order: 30, link: (i) => `/invoices/${i.uuid}`, label: (i) => `#${i.invoiceId}` }],
});
