import { createApp } from 'vue';
import { createPinia } from 'pinia';
import I18NextVue from 'i18next-vue';
import App from './App.vue';
import { createAppRouter } from './router';
import { moduleProblems } from './router/routes';
import { installPrimeVue } from './plugins/primevue';
import { i18n, initI18n } from './i18n/i18n';
import { currentLanguage } from './i18n/language';
import { usePreferences } from './i18n/preferences';
import { useAppState } from './stores/app';
import { showWindow } from './platform';
import { installDefaultErrorMap } from './rules/errorCodes';
import './styles/base.css';

installDefaultErrorMap();
// A module that names a view or a link the route table does not know is told at once.
for (const problem of moduleProblems()) console.error(`Module: ${problem}`);
const app = createApp(App);
app.use(createPinia());

// The routed view's chunk and the translations load side by side.
const language = usePreferences().prefs.language;
const translations = initI18n(language).catch(() => undefined);
app.use(createAppRouter());
await translations;
currentLanguage.value = language;
document.documentElement.setAttribute('lang', language);
app.use(I18NextVue, { i18next: i18n });

app.mount('#app');
void showWindow();

// The component theme takes a while to set up: the loading screen is drawn first.
setTimeout(() => {
  installPrimeVue(app);
  useAppState().uiReady = true;
});
