// Work orders, the workboard, inspections and the work-order and task statuses.
import { defineModule } from '../core/modules/appModule';

export default defineModule({
  name: 'workorders',
  views: {
    PageWorkboard: () => import('./PageWorkboard.vue'),
    PageWorksheetList: () => import('./PageWorksheetList.vue'),
    PageWorksheetSingle: () => import('./PageWorksheetSingle.vue'),
    // The printed work order and the blank form: one view, the server's document.
    PageWorksheetPrint: () => import('./PageWorksheetPrint.vue'),
    PageWorksheetListPrint: () => import('./PageWorksheetPrint.vue'),
    SettingsWorkOrder: () => import('./SettingsWorkOrder.vue'),
    SettingsTasks: () => import('./SettingsTasks.vue'),
  },
  nav: [
    { label: 'nav.workflow', path: '/', icon: 'pi pi-th-large', order: 20 },
    { label: 'nav.workorder', path: '/worksheets', icon: 'pi pi-file-edit', order: 30 },
  ],
  settings: [
    { group: 'administration', label: { key: 'sidenav.link.workorder' }, path: '/settings/workorders', order: 70 },
    { group: 'administration', label: { key: 'sidenav.link.services' }, path: '/settings/tasks', order: 90 },
    { group: 'administration', label: { key: 'sidenav.link.inspectionTemplates' }, path: '/settings/inspection-templates', order: 110 },
  ],
  search: [{ answerKey: 'workorders', title: 'workorder.title', order: 20, link: (w) => `/worksheets/${w.uuid}`, label: (w) => `#${w.worksheetId}` }],
  api: () => import('./worksheetService'),
});
