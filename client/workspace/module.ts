// The workspace's identity and booking page, API keys and e-mail notifications. The views are still to be built.
import { defineModule } from '../core/modules/appModule';

export default defineModule({
  name: 'workspace',
  settings: [
    { group: 'personal', label: { key: 'notification.title' }, path: '/settings/notifications/email', order: 30 },
    { group: 'application', label: { key: 'sidenav.link.apiKey' }, path: '/settings/api-tokens', order: 10 },
    { group: 'administration', label: { key: 'sidenav.link.workspace' }, path: '/settings/workspace', order: 10 },
  ],
});
