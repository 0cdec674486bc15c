// Suppliers and purchase orders. The views are still to be built.
import { defineModule } from '../core/modules/appModule';

export default defineModule({
  name: 'purchasing',
  nav: [
    { label: 'nav.supplier', path: '/suppliers', icon: 'pi pi-truck', order: 100 },
    { label: 'nav.purchaseOrder', path: '/purchase-orders', icon: 'pi pi-shopping-cart', order: 110 },
  ],
});
