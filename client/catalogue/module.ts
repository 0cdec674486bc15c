// Services, products, labour-time standards and the pricing matrix.
import { defineModule } from '../core/modules/appModule';

export default defineModule({
  name: 'catalogue',
  views: {
    PageServiceList: () => import('./PageServiceList.vue'),
    PageProductList: () => import('./PageProductList.vue'),
    PageLaborTimeList: () => import('./PageLaborTimeList.vue'),
    SettingsPricing: () => import('./SettingsPricing.vue'),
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
