// Inspections: the templates' settings page, and what a work order's page shows of its inspections
// (WorksheetInspections: the list, the inspection drawer with its autosave, findings to task lines).
import { defineModule } from '../core/modules/appModule';

export default defineModule({
  name: 'inspections',
  views: {
    PageInspectionTemplateList: () => import('./PageInspectionTemplateList.vue'),
  },
  api: () => import('./inspectionService'),
});
