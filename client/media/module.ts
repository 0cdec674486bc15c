// A record's media (pictures, videos, PDF files): the gallery that lists, adds and deletes them, used by
// the work order page (WorksheetMedia) and, read-only, by the vehicle's views.
import { defineModule } from '../core/modules/appModule';

export default defineModule({
  name: 'media',
  api: () => import('./mediaService'),
});
