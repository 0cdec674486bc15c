import i18next, { type TOptions } from 'i18next';
import { languageOfFile, mergeBundles, type Bundle } from './bundles';

export type Language = 'en' | 'fr';
export const LANGUAGES: Language[] = ['en', 'fr'];
export const FALLBACK_LANGUAGE: Language = 'fr';

export const i18n = i18next.createInstance();

const localeFiles = import.meta.glob<Bundle>('../../*/locales/*.json', { import: 'default' });

/** A language's bundle: its file in every folder, merged. */
async function loadBundle(language: Language): Promise<Bundle> {
  const files = Object.entries(localeFiles).filter(([path]) => languageOfFile(path) === language);
  const loaded = await Promise.all(files.map(async ([path, load]) => [path, await load()] as const));
  return mergeBundles(Object.fromEntries(loaded))[language] ?? {};
}

/** The base language of a code ("fr-CA" → "fr"); unknown codes give the fallback language. */
export function baseLanguage(code: string | null | undefined): Language {
  const base = (code ?? '').toLowerCase().split(/[-_]/)[0];
  return (LANGUAGES as string[]).includes(base) ? (base as Language) : FALLBACK_LANGUAGE;
}

const options = {
  ns: ['common'],
  defaultNS: 'common',
  fallbackLng: FALLBACK_LANGUAGE,
  keySeparator: false as const,
  nsSeparator: false as const,
  interpolation: { escapeValue: false },
  returnNull: false,
  initAsync: false,
};

/** Starts the translation facility; bundles given here are used as they are, the others load on demand. */
export async function initI18n(language: string, bundles: Partial<Record<Language, Bundle>> = {}): Promise<void> {
  await i18n.init({ ...options, lng: language, resources: {} });
  for (const [lng, bundle] of Object.entries(bundles)) i18n.addResourceBundle(lng, 'common', bundle, true, true);
  await ensureLanguage(language);
}

/** Loads the bundles a language needs: its own and the fallback. */
export async function ensureLanguage(code: string): Promise<void> {
  const wanted = new Set<Language>([baseLanguage(code), FALLBACK_LANGUAGE]);
  await Promise.all(
    [...wanted]
      .filter((lng) => !i18n.hasResourceBundle(lng, 'common'))
      .map(async (lng) => i18n.addResourceBundle(lng, 'common', await loadBundle(lng), true, true)),
  );
}

export const t = (key: string, opts?: TOptions): string => i18n.t(key, opts) as string;

export const hasTranslation = (key: string): boolean => i18n.exists(key);

export function tList(key: string): string[] {
  const value = i18n.t(key, { returnObjects: true }) as unknown;
  return Array.isArray(value) ? (value as string[]) : [];
}
