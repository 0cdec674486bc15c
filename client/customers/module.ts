// Customers and their vehicles.
import { defineModule } from '../core/modules/appModule';

export default defineModule({
  name: 'customers',
  views: {
    PageCustomerList: () => import('./PageCustomerList.vue'),
    CustomerSingle: () => import('./CustomerSingle.vue'),
  },
  nav: [{ label: 'nav.customer', path: '/customers', icon: 'pi pi-users', order: 40 }],
  settings: [{ group: 'administration', label: { key: 'sidenav.link.equipment' }, path: '/settings/equipment', order: 60 }],
  search: [{ answerKey: 'clients', title: 'customer.title', order: 10, link: (c) => `/customers/${c.uuid}`, label: (c) => String(c.company || c.fullname || '') }],
  api: () => import('./customerService'),
});
