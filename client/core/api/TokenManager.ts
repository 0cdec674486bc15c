import { ACCESS_TOKEN_KEY, REFRESH_TOKEN_KEY, type TokenStorage } from './TokenStorage';

export interface Tokens {
  accessToken: string;
  refreshToken?: string | null;
}

export interface TokenManagerOptions {
  baseUrl: string;
  storage: TokenStorage;
  onSessionExpired?: () => void;
  onTokensRefreshed?: (tokens: Tokens) => void;
  fetchImpl?: typeof fetch;
}

/** A token is renewed this long before it expires. */
const EXPIRY_MARGIN_MS = 30_000;

/** Reads `exp` (seconds) from the middle part of a signed token; null when it cannot be read. */
export function tokenExpiry(token: string | null | undefined): number | null {
  if (!token) return null;
  const middle = token.split('.')[1];
  if (!middle) return null;
  try {
    const base64 = middle.replace(/-/g, '+').replace(/_/g, '/');
    const payload = JSON.parse(atob(base64.padEnd(base64.length + ((4 - (base64.length % 4)) % 4), '=')));
    return typeof payload.exp === 'number' ? payload.exp : null;
  } catch {
    return null;
  }
}

export class TokenManager {
  private accessToken: string | null = null;
  private refreshToken: string | null = null;
  private renewal: Promise<boolean> | null = null;
  private readonly options: TokenManagerOptions;

  constructor(options: TokenManagerOptions) {
    this.options = options;
    try {
      this.accessToken = options.storage.get(ACCESS_TOKEN_KEY);
      this.refreshToken = options.storage.get(REFRESH_TOKEN_KEY);
    } catch {
      this.accessToken = this.refreshToken = null;
    }
  }

  /** The renewal in flight, if any: requests wait for it before reading the token. */
  get pendingRenewal(): Promise<boolean> | null {
    return this.renewal;
  }

  /** The token currently held, without renewing it. */
  get currentAccessToken(): string | null {
    return this.accessToken;
  }

  isTokenExpired(token: string | null | undefined): boolean {
    const exp = tokenExpiry(token);
    return exp === null || exp * 1000 - EXPIRY_MARGIN_MS < Date.now();
  }

  async getAccessToken(): Promise<string | null> {
    if (!this.accessToken && !this.refreshToken) return null;
    if (!this.isTokenExpired(this.accessToken)) return this.accessToken;
    if (!this.refreshToken) {
      this.endSession();
      return null;
    }
    return (await this.refreshTokens()) ? this.accessToken : null;
  }

  getRefreshToken(): string | null {
    return this.refreshToken;
  }

  setTokens(tokens: Tokens): void {
    this.accessToken = tokens.accessToken;
    this.refreshToken = tokens.refreshToken || null;
    try {
      this.options.storage.set(ACCESS_TOKEN_KEY, tokens.accessToken);
      if (this.refreshToken) this.options.storage.set(REFRESH_TOKEN_KEY, this.refreshToken);
      else this.options.storage.remove(REFRESH_TOKEN_KEY);
    } catch {
      /* kept in memory */
    }
    this.options.onTokensRefreshed?.({ accessToken: tokens.accessToken, refreshToken: this.refreshToken });
  }

  clearTokens(): void {
    this.accessToken = this.refreshToken = null;
    try {
      this.options.storage.remove(ACCESS_TOKEN_KEY);
      this.options.storage.remove(REFRESH_TOKEN_KEY);
    } catch {
      /* nothing stored */
    }
  }

  /** Renews the pair once; callers arriving during a renewal share its outcome. */
  refreshTokens(): Promise<boolean> {
    if (!this.renewal) {
      this.renewal = this.renew().finally(() => {
        this.renewal = null;
      });
    }
    return this.renewal;
  }

  private async renew(): Promise<boolean> {
    const refreshToken = this.refreshToken;
    if (!refreshToken) {
      this.endSession();
      return false;
    }
    // A renewal that never got its answer (offline, aborted) or met a failure on the server's side says
    // nothing about the session: it fails and the tokens stay. Only a refusal of the token ends the session.
    const doFetch = this.options.fetchImpl ?? fetch;
    const res = await doFetch(`${this.options.baseUrl}/auth/refresh-token`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ refreshToken }),
      credentials: 'include',
      mode: 'cors',
    });
    if (res.status >= 500) throw new Error(`Token renewal failed on the server (${res.status})`);
    const body = res.ok ? await res.json().catch(() => null) : null;
    if (!body?.accessToken || !body?.refreshToken) {
      this.endSession();
      return false;
    }
    this.setTokens({ accessToken: body.accessToken, refreshToken: body.refreshToken });
    return true;
  }

  private endSession(): void {
    this.clearTokens();
    this.options.onSessionExpired?.();
  }
}
