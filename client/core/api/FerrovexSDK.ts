import { HttpClient, type ApiAnswer, type FetchOptions, type HttpMethod } from './HttpClient';
import { TokenManager, tokenExpiry, type Tokens } from './TokenManager';
import type { TokenStorage } from './TokenStorage';

export interface SDKConfig {
  baseUrl: string;
  tokenStorage: TokenStorage;
  appVersion: string;
  appPlatform: 'desktop' | 'web';
  onUpgradeRequired?: (minVersion: string) => void;
  onSessionExpired?: () => void;
  onTokensRefreshed?: (tokens: Tokens) => void;
  fetchImpl?: typeof fetch;
}

/** The session's tokens and the transport. Views, services and records call the server through `api`. */
export class FerrovexSDK {
  readonly tokenManager: TokenManager;
  readonly httpClient: HttpClient;

  constructor(config: SDKConfig) {
    this.tokenManager = new TokenManager({
      baseUrl: config.baseUrl,
      storage: config.tokenStorage,
      onSessionExpired: config.onSessionExpired,
      onTokensRefreshed: config.onTokensRefreshed,
      fetchImpl: config.fetchImpl,
    });
    this.httpClient = new HttpClient({
      baseUrl: config.baseUrl,
      tokenManager: this.tokenManager,
      appVersion: config.appVersion,
      appPlatform: config.appPlatform,
      onUpgradeRequired: config.onUpgradeRequired,
      onSessionExpired: config.onSessionExpired,
      fetchImpl: config.fetchImpl,
    });
  }

  request<T = unknown>(method: HttpMethod, path: string, body?: unknown, options: FetchOptions = {}): Promise<ApiAnswer<T>> {
    return this.httpClient.fetch<T>(method, path, body, options);
  }

  setTokens(tokens: Tokens): void {
    this.tokenManager.setTokens(tokens);
  }

  clearTokens(): void {
    this.tokenManager.clearTokens();
  }

  getTokenInfo(): { remainingSeconds: number; expiresAt: Date } | undefined {
    const exp = tokenExpiry(this.tokenManager.currentAccessToken);
    if (exp === null) return undefined;
    return { remainingSeconds: Math.max(0, Math.floor(exp - Date.now() / 1000)), expiresAt: new Date(exp * 1000) };
  }
}
