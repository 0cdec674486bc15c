// The time log. The views are still to be built.
import { defineModule } from '../core/modules/appModule';

export default defineModule({
  name: 'time',
  nav: [{ label: 'nav.timesheet', path: '/timelogs', icon: 'pi pi-clock', order: 70 }],
});
