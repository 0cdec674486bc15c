// What the browser scenarios share: the real server, a headless Chromium, accounts made the way a user makes them.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll } from 'vitest';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { CHROMIUM, startServer, WEB_ROOT, type RunningServer } from './support/processes.mjs';

export { startServer, WEB_ROOT, type RunningServer };

export const launchBrowser = (): Promise<Browser> => chromium.launch(CHROMIUM);

/** The server and browser a file's scenarios share: started before the first, stopped after the last. */
export function serverAndBrowser(options?: Parameters<typeof startServer>[0]): { server: RunningServer; browser: Browser } {
  const env = {} as { server: RunningServer; browser: Browser };
  beforeAll(async () => {
    [env.server, env.browser] = await Promise.all([startServer(options), launchBrowser()]);
  });
  afterAll(async () => {
    await env.browser?.close();
    await env.server?.stop();
  });
  return env;
}

/** A fresh browser profile; the offline worker stays out of the way of the scenarios. */
export const newContext = (browser: Browser, extra: Parameters<Browser['newContext']>[0] = {}): Promise<BrowserContext> =>
  browser.newContext({ serviceWorkers: 'block', ...extra });

/** The verification link of the newest e-mail sent to an address; mail leaves through a queue, so it is awaited. */
export async function verificationLink(server: RunningServer, email: string, timeoutMs = 10_000): Promise<string> {
  const outbox = join(server.dataDir, 'outbox');
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const mails = existsSync(outbox)
      ? readdirSync(outbox)
          .filter((f) => f.endsWith('.eml'))
          .sort()
          .map((f) => readFileSync(join(outbox, f), 'utf8'))
          .filter((m) => m.includes(`To: ${email}`))
      : [];
    const link = mails.at(-1)?.match(/https?:\/\/\S+\/verify-email\?t=[A-Za-z0-9_-]+/)?.[0];
    if (link) return link;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`no verification e-mail for ${email}`);
}

export async function call(server: RunningServer, method: string, path: string, body?: unknown, token?: string) {
  const res = await fetch(server.api + path, {
    method,
    headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await res.text();
  if (!res.ok) throw new Error(`${method} ${path} → ${res.status} ${text}`);
  return text ? JSON.parse(text) : undefined;
}

export interface Account {
  email: string;
  password: string;
  fullname: string;
}

/** Creates and verifies an account through the API, the way a new user would. */
export async function createVerifiedAccount(server: RunningServer, language = 'en'): Promise<Account> {
  const account = { fullname: 'Sam Garage', email: `sam.${Date.now()}.${Math.floor(Math.random() * 1e6)}@example.com`, password: 'wrench42!' };
  await call(server, 'POST', '/users', { ...account, newsletterOptin: false, language });
  const token = new URL(await verificationLink(server, account.email)).searchParams.get('t')!;
  await call(server, 'GET', `/users/verify/${token}`);
  return account;
}

/** A page already signed in: the tokens and payload the interface keeps, written before it starts. */
/** A browser context whose interface starts in English, light theme, wide side bar (unless a test set others). */
export async function englishContext(browser: Browser): Promise<BrowserContext> {
  const context = await newContext(browser);
  await context.addInitScript(() => {
    if (!localStorage.getItem('userPreferences')) localStorage.setItem('userPreferences', JSON.stringify({ language: 'en', theme: 'light', sidebar: 'expanded' }));
  });
  return context;
}

export async function signedInPage(context: BrowserContext, server: RunningServer, account: Account): Promise<Page> {
  const answer = await call(server, 'POST', '/auth', { username: account.email, password: account.password });
  await context.addInitScript((a) => {
    if (sessionStorage.getItem('e2e-seeded')) return;
    sessionStorage.setItem('e2e-seeded', '1');
    localStorage.setItem('accessToken', a.accessToken);
    localStorage.setItem('refreshToken', a.refreshToken);
    localStorage.setItem('user', JSON.stringify({ user: a.user, account: a.account }));
  }, answer);
  return context.newPage();
}
