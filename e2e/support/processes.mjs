// The real server on a fresh SQLite database, and how Chromium is started: shared by the browser
// scenarios and the interface benchmarks. Plain JavaScript so that both can load it.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

export const ROOT = resolve(import.meta.dirname, '../..');
export const WEB_ROOT = join(ROOT, 'client/dist');
export const SERVER = join(ROOT, 'build/server/ferrovex-server');
export const CHROMIUM = {
  executablePath: '/usr/bin/chromium',
  args: [
    '--headless',
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ],
};

/** @returns {Promise<number>} */
function freePort() {
  return new Promise((ok, fail) => {
    const probe = createServer();
    probe.once('error', fail);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = /** @type {import('node:net').AddressInfo} */ (probe.address());
      probe.close(() => ok(port));
    });
  });
}

/**
 * @typedef {{ url: string, api: string, dataDir: string, stop(): Promise<void> }} RunningServer
 * @param {{ extraArgs?: string[], webRoot?: string }} [options]
 * @returns {Promise<RunningServer>}
 */
export async function startServer({ extraArgs = [], webRoot = WEB_ROOT } = {}) {
  const port = await freePort();
  const dataDir = mkdtempSync(join(tmpdir(), 'ferrovex-'));
  const url = `http://127.0.0.1:${port}`;
  const child = spawn(
    SERVER,
    ['--listen', `127.0.0.1:${port}`, '--database', `sqlite:${dataDir}/db.sqlite`, '--data-dir', dataDir, '--web-root', webRoot, '--public-url', url, '--rate-limits', 'off', ...extraArgs],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  let log = '';
  await new Promise((ok, fail) => {
    const timer = setTimeout(() => fail(new Error(`server did not start:\n${log}`)), 15_000);
    /** @param {Buffer} chunk */
    const onData = (chunk) => {
      log += chunk.toString();
      if (log.includes('listening')) {
        clearTimeout(timer);
        ok(undefined);
      }
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', onData);
    child.once('exit', (code) => fail(new Error(`server exited with ${code}:\n${log}`)));
  });
  return {
    url,
    api: `${url}/api`,
    dataDir,
    async stop() {
      if (child.exitCode === null) {
        const exited = new Promise((ok) => child.once('exit', ok));
        child.kill('SIGTERM');
        await exited;
      }
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
