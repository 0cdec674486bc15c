// Interface figures: gzip size of the built chunks and the time from navigation to the first drawn view.
// Usage (after `make build`): node bench/client/run.mjs [runs]
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { CHROMIUM, ROOT, startServer, WEB_ROOT as DIST } from '../../e2e/support/processes.mjs';

const { chromium } = createRequire(join(ROOT, 'client/package.json'))('playwright-core');
const RUNS = Number(process.argv[2] ?? 9);
const MAIN_BUDGET_KB = 170;

const kb = (bytes) => bytes / 1024;
const gz = (file) => gzipSync(readFileSync(join(DIST, file)), { level: 9 }).length;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function chunkSizes() {
  const html = readFileSync(join(DIST, 'index.html'), 'utf8');
  const entry = html.match(/<script type="module"[^>]*src="\/([^"]+)"/)[1];
  const preloaded = [...html.matchAll(/<link rel="modulepreload"[^>]*href="\/([^"]+)"/g)].map((m) => m[1]);
  const css = [...html.matchAll(/<link rel="stylesheet"[^>]*href="\/([^"]+)"/g)].map((m) => m[1]);
  const views = readdirSync(join(DIST, 'assets'))
    .filter((f) => /^(Signin|SignUp|VerifyEmail|LostPassword|Settings\w+|NotFound|Page\w+)-[\w-]+\.js$/.test(f))
    .map((f) => ({ file: f, gzip: gz(`assets/${f}`) }));
  const locales = readdirSync(join(DIST, 'assets'))
    .filter((f) => /^(en|fr)-[\w-]+\.js$/.test(f))
    .map((f) => ({ file: f, gzip: gz(`assets/${f}`) }));
  return {
    entry: { file: entry, gzip: gz(entry) },
    initialJs: [entry, ...preloaded].reduce((sum, f) => sum + gz(f), 0),
    initialCss: css.reduce((sum, f) => sum + gz(f), 0),
    views,
    locales,
  };
}

async function signedInState(server) {
  const post = (path, body) => fetch(server.api + path, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) });
  const account = { fullname: 'Bench Garage', email: 'bench@example.com', password: 'wrench42!' };
  await post('/users', { ...account, newsletterOptin: false, language: 'en' });
  const outbox = join(server.dataDir, 'outbox');
  const mail = readFileSync(join(outbox, readdirSync(outbox)[0]), 'utf8');
  await fetch(`${server.api}/users/verify/${mail.match(/verify-email\?t=([A-Za-z0-9_-]+)/)[1]}`);
  return (await post('/auth', { username: account.email, password: account.password })).json();
}

// Milliseconds from navigation start until the routed view's heading is drawn.
const WATCH_FIRST_VIEW = () => {
  new MutationObserver((_, observer) => {
    if (document.querySelector('.fx-auth h1, .fx-single h1, [data-testid="not-found"] h1')) {
      requestAnimationFrame(() => (window.__firstView = performance.now()));
      observer.disconnect();
    }
  }).observe(document, { childList: true, subtree: true });
};

async function timeView(browser, url, session) {
  const times = [];
  for (let i = 0; i < RUNS; i++) {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    await context.addInitScript(WATCH_FIRST_VIEW);
    if (session) {
      await context.addInitScript((a) => {
        localStorage.setItem('accessToken', a.accessToken);
        localStorage.setItem('refreshToken', a.refreshToken);
        localStorage.setItem('user', JSON.stringify({ user: a.user, account: a.account }));
      }, session);
    }
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.__firstView !== undefined, null, { timeout: 20_000 });
    times.push(await page.evaluate(() => window.__firstView));
    await context.close();
  }
  return median(times);
}

async function timeStatic(browser, url) {
  const times = [];
  for (let i = 0; i < RUNS; i++) {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    const page = await context.newPage();
    await page.goto(url);
    times.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
    await context.close();
  }
  return median(times);
}

const sizes = chunkSizes();
console.log('Interface chunks (gzip, level 9)');
console.log(`  main chunk ${sizes.entry.file}: ${kb(sizes.entry.gzip).toFixed(1)} KB (budget ${MAIN_BUDGET_KB} KB: ${kb(sizes.entry.gzip) <= MAIN_BUDGET_KB ? 'within' : 'OVER'})`);
console.log(`  main chunk with its preloaded imports: ${kb(sizes.initialJs).toFixed(1)} KB JS, ${kb(sizes.initialCss).toFixed(1)} KB CSS`);
for (const l of sizes.locales) console.log(`  locale ${l.file}: ${kb(l.gzip).toFixed(1)} KB`);
for (const v of sizes.views) console.log(`  view ${v.file}: ${kb(v.gzip).toFixed(1)} KB`);

const server = await startServer();
const browser = await chromium.launch(CHROMIUM);
try {
  const session = await signedInState(server);
  const baseline = await timeStatic(browser, `${server.url}/favicon.svg`);
  const signin = await timeView(browser, `${server.url}/signin`, null);
  const prefs = await timeView(browser, `${server.url}/settings/preferences`, session);
  console.log(`\nNavigation to first drawn view, headless Chromium, median of ${RUNS} (the boot keeps its loading screen at least 300 ms)`);
  console.log(`  baseline: load of a static file from the same server: ${baseline.toFixed(0)} ms`);
  console.log(`  /signin (signed out): ${signin.toFixed(0)} ms (${(signin / baseline).toFixed(1)}× baseline)`);
  console.log(`  /settings/preferences (signed in): ${prefs.toFixed(0)} ms (${(prefs / baseline).toFixed(1)}× baseline)`);
} finally {
  await browser.close();
  await server.stop();
}
