// The dashboard and its widgets. The view is still to be built.
import { defineModule } from '../core/modules/appModule';

export default defineModule({
  name: 'dashboard',
  nav: [{ label: 'nav.dashboard', path: '/dashboard', icon: 'pi pi-chart-bar', order: 10 }],
});
