// The views and settings pages core itself provides: signing in and the person's own preferences.
import { defineModule } from './modules/appModule';

export default defineModule({
  name: 'core',
  views: {
    Signin: () => import('./account/Signin.vue'),
    SignUp: () => import('./account/SignUp.vue'),
    VerifyEmail: () => import('./account/VerifyEmail.vue'),
    LostPassword: () => import('./account/LostPassword.vue'),
    SettingsPreferences: () => import('./settings/SettingsPreferences.vue'),
    SettingsLanguageTime: () => import('./settings/SettingsLanguageTime.vue'),
  },
  settings: [
    { group: 'personal', label: { key: 'sidenav.link.preferences' }, path: '/settings/preferences', order: 20 },
    { group: 'administration', label: { key: 'sidenav.link.languageAndDate' }, path: '/settings/language', order: 20 },
  ],
});
