import { defineStore } from 'pinia';
import { ref } from 'vue';
import { applyTheme, onDeviceThemeChange, type Theme } from './theme';
import type { Language } from './i18n';

export const PREFERENCES_KEY = 'userPreferences';

export interface UserPreferences {
  language: Language;
  theme: Theme;
  sidebar: 'expanded' | 'collapsed';
}

const DEFAULTS: UserPreferences = { language: 'fr', theme: 'light', sidebar: 'expanded' };

export function readStoredPreferences(): UserPreferences {
  try {
    const stored = JSON.parse(localStorage.getItem(PREFERENCES_KEY) ?? 'null');
    return { ...DEFAULTS, ...(stored && typeof stored === 'object' ? stored : {}) };
  } catch {
    return { ...DEFAULTS };
  }
}

/** Personal preferences, kept on this device. */
export const usePreferences = defineStore('preferences', () => {
  const prefs = ref<UserPreferences>(readStoredPreferences());

  const write = () => localStorage.setItem(PREFERENCES_KEY, JSON.stringify(prefs.value));

  function set<K extends keyof UserPreferences>(key: K, value: UserPreferences[K]): void {
    prefs.value = { ...prefs.value, [key]: value };
    write();
  }

  function update(changes: Partial<UserPreferences>): void {
    prefs.value = { ...prefs.value, ...changes };
    write();
  }

  const setLanguage = (language: Language) => set('language', language);

  function setTheme(theme: Theme): void {
    set('theme', theme);
    applyTheme(theme);
  }

  applyTheme(prefs.value.theme);
  onDeviceThemeChange(() => {
    if (prefs.value.theme === 'system') applyTheme('system');
  });

  return { prefs, set, update, setLanguage, setTheme };
});
