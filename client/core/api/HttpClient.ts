import { FerrovexError } from './FerrovexError';
import type { TokenManager } from './TokenManager';

export type HttpMethod = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

export interface FetchOptions {
  headers?: Record<string, string>;
  signal?: AbortSignal;
}

export type AnswerHeaders = Record<string, string>;

export type ApiAnswer<T = unknown> =
  | { data: T; status: number; headers: AnswerHeaders }
  | { blob: Blob; status: number; headers: AnswerHeaders }
  | { status: number; headers: AnswerHeaders };

export interface HttpClientConfig {
  baseUrl: string;
  tokenManager: TokenManager;
  appVersion: string;
  appPlatform: string;
  onUpgradeRequired?: (minVersion: string) => void;
  onSessionExpired?: () => void;
  fetchImpl?: typeof fetch;
}

const headerMap = (headers: Headers): AnswerHeaders => {
  const out: AnswerHeaders = {};
  headers.forEach((value, key) => (out[key] = value));
  return out;
};

async function readJson(res: Response): Promise<unknown> {
  try {
    return await res.json();
  } catch {
    return {};
  }
}

/** Sends requests with the session's access token, renewing it once on a 401; failures are FerrovexErrors. */
export class HttpClient {
  constructor(private readonly cfg: HttpClientConfig) {}

  async fetch<T = unknown>(method: HttpMethod, path: string, body?: unknown, options: FetchOptions = {}): Promise<ApiAnswer<T>> {
    try {
      return await this.send<T>(method, path, body, options, true);
    } catch (e) {
      if (e instanceof FerrovexError || (e instanceof DOMException && e.name === 'AbortError')) throw e;
      throw new FerrovexError(`Network error: ${(e as Error)?.message ?? e}`, 'NETWORK_ERROR', 'NETWORK');
    }
  }

  private async send<T>(method: HttpMethod, path: string, body: unknown, options: FetchOptions, mayRenew: boolean): Promise<ApiAnswer<T>> {
    const cfg = this.cfg;
    const tm = cfg.tokenManager;
    if (tm.pendingRenewal) await tm.pendingRenewal;
    const token = await tm.getAccessToken();

    const isForm = typeof FormData !== 'undefined' && body instanceof FormData;
    const headers: Record<string, string> = { ...options.headers };
    if (!isForm) headers['Content-Type'] = 'application/json';
    if (token) headers.Authorization = `Bearer ${token}`;
    headers['X-App-Version'] = cfg.appVersion;
    headers['X-App-Platform'] = cfg.appPlatform;

    const init: RequestInit = { method, headers, credentials: 'include', mode: 'cors', signal: options.signal };
    if (method !== 'GET' && body !== undefined) init.body = isForm ? (body as FormData) : JSON.stringify(body);

    const res = await (cfg.fetchImpl ?? fetch)(cfg.baseUrl + path, init);

    if (res.status === 426) {
      const answer = (await readJson(res)) as { message?: string; details?: { minVersion?: string } };
      const minVersion = answer?.details?.minVersion ?? '';
      cfg.onUpgradeRequired?.(minVersion);
      throw new FerrovexError(answer?.message || 'Upgrade required', 'UPGRADE_REQUIRED', 'CLIENT', { minVersion });
    }

    // A request sent without a token has no session to renew or to end: its 401 is an ordinary error.
    if (res.status === 401 && mayRenew && token) {
      const answer = (await readJson(res.clone())) as { message?: unknown };
      const originalMessage = typeof answer?.message === 'string' ? answer.message : '';
      if (originalMessage.includes('Access denied') || originalMessage.includes('does not belong to your account')) {
        cfg.onSessionExpired?.();
        throw new FerrovexError('Access denied: Resource does not belong to your account', 'UNAUTHORIZED', 'CLIENT', {
          reason: 'access_denied',
          originalMessage,
        });
      }
      // A renewal that finished after this request left needs no second one: retry with the new token.
      const renewedMeanwhile = tm.currentAccessToken !== null && tm.currentAccessToken !== token;
      if (renewedMeanwhile || (await tm.refreshTokens())) {
        return this.send<T>(method, path, body, options, false);
      }
      cfg.onSessionExpired?.();
      throw new FerrovexError('Session expired', 'UNAUTHORIZED', 'CLIENT', { reason: 'session_expired' }, { code: 'AUTH_SESSION_EXPIRED' });
    }

    if (!res.ok) {
      throw FerrovexError.fromAnswerBody(await readJson(res), res.status);
    }

    const answerHeaders = headerMap(res.headers);
    const contentType = res.headers.get('content-type') ?? '';
    if (contentType.includes('application/pdf') || contentType.includes('text/csv')) {
      return { blob: await res.blob(), headers: answerHeaders, status: res.status };
    }
    if (res.status === 204) return { status: res.status, headers: answerHeaders };
    const text = await res.text();
    try {
      return { data: JSON.parse(text) as T, status: res.status, headers: answerHeaders };
    } catch (e) {
      throw new FerrovexError('Invalid JSON response from server', 'API_ERROR', 'INTERNAL', {
        status: res.status,
        error: (e as Error).message,
      });
    }
  }
}
