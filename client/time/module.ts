// Time logs: the clock in the navigation, the list, the printable view, and their service.
import { defineModule } from '../core/modules/appModule';

export default defineModule({
  name: 'time',
  views: {
    PageTimeLogList: () => import('./PageTimeLogList.vue'),
    PageTimeLogPrint: () => import('./PageTimeLogPrint.vue'),
  },
  nav: [{ label: 'nav.timesheet', path: '/timelogs', icon: 'pi pi-clock', order: 70 }],
  navTools: [{ component: () => import('./ClockNavTool.vue'), order: 10 }],
  api: () => import('./timelogService'),
});
