// The workspace's users and each person's profile.
import { defineModule } from '../core/modules/appModule';

const profile = () => import('./SettingAccountProfile.vue');

export default defineModule({
  name: 'users',
  views: {
    PageSettingUserList: () => import('./PageSettingUserList.vue'),
    SettingAccountProfileOfUser: profile,
    SettingAccountProfile: profile,
  },
  settings: [
    { group: 'personal', label: { key: 'sidenav.link.profile' }, path: '/settings/account/profile', order: 10 },
    { group: 'administration', label: { key: 'sidenav.link.users' }, path: '/settings/users', order: 30 },
  ],
  api: () => import('./userService'),
});
