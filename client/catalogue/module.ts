// Services, products, labor times and pricing. The product list is built; the other views are still to come.
import { defineModule } from '../core/modules/appModule';

export default defineModule({
  name: 'catalogue',
  views: {
    PageProductList: () => import('./PageProductList.vue'),
  },
  nav: [
    { label: 'nav.service', path: '/services', icon: 'pi pi-wrench', order: 80 },
    { label: 'nav.product', path: '/products', icon: 'pi pi-box', order: 90 },
  ],
  settings: [
    { group: 'administration', label: { key: 'sidenav.link.pricing' }, path: '/settings/pricing', order: 80 },
    { group: 'administration', label: { key: 'sidenav.link.laborTimes' }, path: '/settings/labor-times', order: 100 },
  ],
});
