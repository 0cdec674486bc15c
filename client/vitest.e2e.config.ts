// The browser scenarios in e2e/: real server, real Chromium, one file at a time.
import { defineConfig } from 'vitest/config';
import { fileURLToPath } from 'node:url';

export default defineConfig({
  cacheDir: fileURLToPath(new URL('./node_modules/.vite-e2e', import.meta.url)),
  resolve: { alias: { 'playwright-core': fileURLToPath(new URL('./node_modules/playwright-core/index.mjs', import.meta.url)) } },
  test: {
    root: fileURLToPath(new URL('../e2e', import.meta.url)),
    include: ['**/*.e2e.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
