import { ref } from 'vue';
import { baseLanguage, ensureLanguage, i18n, type Language } from './i18n';
import { usePreferences } from './preferences';

/** The languages a person may choose, each named in its own language. */
export const LANGUAGE_CHOICES: { label: string; value: Language }[] = [
  { label: 'English', value: 'en' },
  { label: 'Français', value: 'fr' },
];

/** The interface language, observable by views. */
export const currentLanguage = ref<Language>(baseLanguage(i18n.language));

/** Switches the interface language and keeps the choice in the personal preferences. */
export async function changeLanguage(code: string): Promise<void> {
  const language = baseLanguage(code);
  await ensureLanguage(language);
  await i18n.changeLanguage(language);
  currentLanguage.value = language;
  document.documentElement.setAttribute('lang', language);
  usePreferences().setLanguage(language);
}
