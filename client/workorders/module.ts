// Work orders, the workboard and inspections. The views are still to be built.
import { defineModule } from '../core/modules/appModule';

export default defineModule({
  name: 'workorders',
  nav: [
    { label: 'nav.workflow', path: '/', icon: 'pi pi-th-large', order: 20 },
    { label: 'nav.workorder', path: '/worksheets', icon: 'pi pi-file-edit', order: 30 },
  ],
  settings: [
    { group: 'administration', label: { key: 'sidenav.link.workorder' }, path: '/settings/workorders', order: 70 },
    { group: 'administration', label: { key: 'sidenav.link.inspectionTemplates' }, path: '/settings/inspection-templates', order: 110 },
  ],
  search: [{ answerKey: 'workorders', title: 'workorder.title', order: 20, link: (w) => `/worksheets/${w.uuid}`, label: (w) => `#${w.worksheetId}` }],
});
