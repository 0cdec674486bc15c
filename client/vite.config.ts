import { defineConfig } from 'vite';
import vue from '@vitejs/plugin-vue';
import { fileURLToPath } from 'node:url';
import { execSync } from 'node:child_process';
import { serviceWorkerPlugin } from './build/serviceWorkerPlugin';
import { addressPlacesPlugin } from './build/addressPlacesPlugin';
import { thirdPartyNoticesPlugin } from './build/thirdPartyNoticesPlugin';

const here = (p: string) => fileURLToPath(new URL(p, import.meta.url));

function shortCommit(): string {
  try {
    return execSync('git rev-parse --short=7 HEAD', { stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim();
  } catch {
    return 'unknown';
  }
}

export default defineConfig({
  root: here('./resources'),
  publicDir: here('./resources/public'),
  envDir: here('.'),
  plugins: [vue(), addressPlacesPlugin(), serviceWorkerPlugin(), thirdPartyNoticesPlugin()],
  define: {
    __APP_COMMIT__: JSON.stringify(process.env.FERROVEX_COMMIT || shortCommit()),
  },
  resolve: { alias: { '@': here('.') } },
  server: { fs: { allow: [here('.')] } },
  build: {
    outDir: here('./dist'),
    emptyOutDir: true,
    target: 'es2022',
    chunkSizeWarningLimit: 800,
  },
  test: {
    root: here('.'),
    environment: 'happy-dom',
    include: ['**/*.test.ts'],
    exclude: ['node_modules/**', 'dist/**'],
  },
});
