import { createHash } from 'node:crypto';
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';

const template = () => readFileSync(fileURLToPath(new URL('./sw-template.js', import.meta.url)), 'utf8');
const PUBLIC_DIR = fileURLToPath(new URL('../resources/public', import.meta.url));
const NOT_CACHED = new Set(['_redirects', 'sw.js']);
// Browsers take the woff2 face of a font; its older formats are never fetched.
const CACHED_ASSET = /\.(js|css|woff2)$/;

/** Writes dist/sw.js with the list of built files to keep offline, versioned by their names. */
export function serviceWorkerPlugin(): Plugin {
  return {
    name: 'ferrovex-offline-worker',
    apply: 'build',
    generateBundle(_options, bundle) {
      const files = [
        '/index.html',
        ...Object.keys(bundle).filter((f) => CACHED_ASSET.test(f)).map((f) => `/${f}`),
        ...readdirSync(PUBLIC_DIR).filter((f) => !NOT_CACHED.has(f)).map((f) => `/${f}`),
      ].sort();
      const version = createHash('sha256').update(files.join('\n')).digest('hex').slice(0, 12);
      this.emitFile({
        type: 'asset',
        fileName: 'sw.js',
        source: template().replace('__VERSION__', version).replace('__PRECACHE__', JSON.stringify(files)),
      });
    },
  };
}
