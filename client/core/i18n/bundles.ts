// The translations live beside what uses them: client/<folder>/locales/<language>.json, one file a
// language in core (the shared texts) and in each subsystem's folder. A language's bundle is all its files.
export type Bundle = Record<string, unknown>;

/** The language of a locale file ("../../customers/locales/fr.json" → "fr"). */
export const languageOfFile = (path: string): string => path.slice(path.lastIndexOf('/') + 1, -'.json'.length);

/** The folder a locale file belongs to ("../../customers/locales/fr.json" → "customers"). */
export const folderOfFile = (path: string): string => path.split('/').at(-3) ?? '';

/** Each language's bundle: the files of that language, merged. */
export function mergeBundles(files: Record<string, Bundle>): Record<string, Bundle> {
  const bundles: Record<string, Bundle> = {};
  for (const [path, bundle] of Object.entries(files)) Object.assign((bundles[languageOfFile(path)] ??= {}), bundle);
  return bundles;
}
