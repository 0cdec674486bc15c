// Helpers for the API client's tests: signed-looking tokens and a scripted fetch.
import type { TokenStorage } from './TokenStorage';
import { initSDK, resetSDK } from './sdk';

export function tokenExpiringIn(seconds: number, salt = ''): string {
  const payload = btoa(JSON.stringify({ exp: Math.floor(Date.now() / 1000) + seconds, salt })).replace(/=+$/, '');
  return `eyJhbGciOiJIUzI1NiJ9.${payload}.signature`;
}

export function memoryStorage(initial: Record<string, string> = {}): TokenStorage & { data: Record<string, string> } {
  const data = { ...initial };
  return {
    data,
    get: (k) => data[k] ?? null,
    set: (k, v) => void (data[k] = v),
    remove: (k) => void delete data[k],
  };
}

export interface SeenRequest {
  url: string;
  method: string;
  headers: Record<string, string>;
  body?: string;
}

export const json = (status: number, body: unknown, headers: Record<string, string> = {}) =>
  new Response(body === undefined ? null : JSON.stringify(body), { status, headers: { 'content-type': 'application/json', ...headers } });

/** A fetch that records each request and answers with the handler's response. */
export function scriptedFetch(handler: (req: SeenRequest) => Response | Promise<Response>) {
  const seen: SeenRequest[] = [];
  const fetchImpl = (async (url: string, init: RequestInit = {}) => {
    const req: SeenRequest = {
      url,
      method: init.method ?? 'GET',
      headers: (init.headers ?? {}) as Record<string, string>,
      body: typeof init.body === 'string' ? init.body : undefined,
    };
    seen.push(req);
    return handler(req);
  }) as unknown as typeof fetch;
  return { fetchImpl, seen };
}

/** Creates the API client over a scripted fetch (a fresh one each call); returns the requests it sees. */
export function startScriptedSdk(handler: (req: SeenRequest) => Response | Promise<Response>, tokens: Record<string, string> = {}): SeenRequest[] {
  const { fetchImpl, seen } = scriptedFetch(handler);
  resetSDK();
  void initSDK({ baseUrl: '/api', tokenStorage: memoryStorage(tokens), appVersion: '0.46.0', appPlatform: 'web', fetchImpl });
  return seen;
}
