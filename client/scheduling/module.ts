// Appointments and the calendar. The views are still to be built.
import { defineModule } from '../core/modules/appModule';

export default defineModule({
  name: 'scheduling',
  nav: [{ label: 'nav.events', path: '/events', icon: 'pi pi-calendar', order: 50 }],
  settings: [{ group: 'administration', label: { text: 'Planification' }, path: '/settings/scheduling', order: 120 }],
});
