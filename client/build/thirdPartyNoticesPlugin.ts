import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';
import { noticeText } from '../../scripts/licences/notices.mjs';

const CLIENT_DIR = fileURLToPath(new URL('..', import.meta.url));
const PACKAGE_PATH = /^(.*\/node_modules\/(?:@[^/]+\/)?[^/]+)\//;
/** Runtime helpers that the build tools inject into the bundle, by the package that brings them. */
const INJECTED: [RegExp, string][] = [
  [/^\0vite\//, 'vite'],
  [/^\0plugin-vue:/, '@vitejs/plugin-vue'],
];

/** The folder of the npm package a module of the bundle comes from, if any. */
function packageDirOf(id: string): string | undefined {
  const injected = INJECTED.find(([pattern]) => pattern.test(id));
  if (injected) return `${CLIENT_DIR}node_modules/${injected[1]}`;
  return PACKAGE_PATH.exec(id.replace(/^\0/, '').split('?')[0])?.[1];
}

/** Writes dist/third-party-notices.txt: the licences of what the bundle holds and of what ships beside it. */
export function thirdPartyNoticesPlugin(): Plugin {
  return {
    name: 'ferrovex-third-party-notices',
    apply: 'build',
    generateBundle() {
      const dirs = new Set<string>();
      for (const id of this.getModuleIds()) {
        const dir = packageDirOf(id);
        if (dir) dirs.add(dir);
      }
      this.emitFile({ type: 'asset', fileName: 'third-party-notices.txt', source: noticeText(CLIENT_DIR, [...dirs]) });
    },
  };
}
