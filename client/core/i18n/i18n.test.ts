import { beforeAll, describe, expect, it } from 'vitest';
import { LOCALE_FILES, en, fr } from '../testing';
import { folderOfFile, languageOfFile } from './bundles';
import keysBeforeModules from './keysBeforeModules.json';
import { LANGUAGES, baseLanguage, i18n, initI18n } from './i18n';

beforeAll(async () => {
  await initI18n('en', {
    en: { ...en, 'test.onlyFrench': undefined, 'test.ctx': 'plain', 'test.ctx_male': 'his' },
    fr: { ...fr, 'test.onlyFrench': 'seulement en français' },
  });
});

const tIn = (lng: string, key: string, opts: Record<string, unknown> = {}) => i18n.getFixedT(lng)(key, opts) as string;

describe('key resolution', () => {
  it.each([
    ['en', 0, 'Customer'],
    ['en', 1, 'Customer'],
    ['en', 5, 'Customers'],
    ['fr', 0, 'Client'],
    ['fr', 1, 'Client'],
    ['fr', 2, 'Clients'],
  ])('plural of customer.title in %s for %i', (lng, count, text) => expect(tIn(lng, 'customer.title', { count })).toBe(text));

  it('uses the language plural rule when there is no zero form', () => {
    expect(tIn('fr', 'product.messages.linkedServices.body', { count: 0 })).toBe('Ce produit est lié à 0 service.');
    expect(tIn('en', 'product.messages.linkedServices.body', { count: 0 })).toBe('This product is linked to 0 services.');
  });

  it('tries the context form first, then the key', () => {
    expect(tIn('en', 'test.ctx', { context: 'male' })).toBe('his');
    expect(tIn('en', 'test.ctx', { context: 'female' })).toBe('plain');
  });

  it('falls back to French, then to the key itself', () => {
    expect(tIn('en', 'test.onlyFrench')).toBe('seulement en français');
    expect(tIn('en', 'no.such.key')).toBe('no.such.key');
    expect(tIn('fr-CA', 'signin.title')).toBe(fr['signin.title']);
  });

  it('interpolates without escaping and keeps keys with spaces', () => {
    expect(tIn('en', 'app.initError', { message: '<b>&' })).toBe('Error: <b>&');
    expect(tIn('en', 'error.User not found')).toBe('User not found');
  });

  it.each([
    ['fr-CA', 'fr'],
    ['EN', 'en'],
    ['de', 'fr'],
    [undefined, 'fr'],
  ])('base language of %s is %s', (code, base) => expect(baseLanguage(code)).toBe(base));
});

describe('translation resources', () => {
  it('hold the same keys in both languages, each with a text', () => {
    expect(Object.keys(fr)).toEqual(Object.keys(en));
    for (const [key, value] of [...Object.entries(en), ...Object.entries(fr)]) {
      expect(value, key).toBeTruthy();
    }
  });

  it('keep their placeholders in both languages', () => {
    const placeholders = (v: unknown) => [...String(v).matchAll(/\{\{(\w+)\}\}/g)].map((m) => m[1]).sort();
    for (const key of Object.keys(en)) expect(placeholders((fr as Record<string, unknown>)[key]), key).toEqual(placeholders((en as Record<string, unknown>)[key]));
  });

  it('rotate distinct loading messages in each language', () => {
    for (const messages of [en['app.loadingMessages'], fr['app.loadingMessages']] as string[][]) {
      expect(new Set(messages).size).toBe(messages.length);
      expect(messages).toHaveLength(44);
    }
  });
});

describe('locale files of the folders', () => {
  const byFolder = new Map<string, Partial<Record<string, string[]>>>();
  for (const [path, bundle] of Object.entries(LOCALE_FILES)) {
    const folder = byFolder.get(folderOfFile(path)) ?? {};
    folder[languageOfFile(path)] = Object.keys(bundle).sort();
    byFolder.set(folderOfFile(path), folder);
  }

  it('give each folder the same keys in every language', () => {
    for (const [folder, languages] of byFolder) {
      for (const language of LANGUAGES) expect(languages[language], `${folder}/locales/${language}.json`).toEqual(languages.en);
    }
  });

  it('give each key to one folder only', () => {
    const owners = new Map<string, string[]>();
    for (const [folder, languages] of byFolder) for (const key of languages.en ?? []) owners.set(key, [...(owners.get(key) ?? []), folder]);
    expect([...owners].filter(([, folders]) => folders.length > 1)).toEqual([]);
  });

  it('keep every key the single translation file held, in both languages', () => {
    for (const bundle of [en, fr]) expect(keysBeforeModules.filter((key) => !(key in bundle))).toEqual([]);
  });
});

