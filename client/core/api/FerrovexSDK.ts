import { checkSignIn, checkSignUp, type SignInInput, type SignUpInput } from '../account/rules';
import { FerrovexError } from './FerrovexError';
import { HttpClient, type ApiAnswer, type FetchOptions, type HttpMethod } from './HttpClient';
import { renderListQuery, type ListQuery, type PagedList } from './listQuery';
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
  onError?: (error: FerrovexError) => void;
  fetchImpl?: typeof fetch;
}

export interface SignInAnswer {
  user: Record<string, unknown> & { uuid: string };
  account: Record<string, unknown> & { isBetaAccount?: boolean };
  accessToken: string;
  refreshToken: string;
}

const dataOf = <T>(answer: ApiAnswer<T>): T => (answer as { data: T }).data;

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
      onError: config.onError,
      fetchImpl: config.fetchImpl,
    });
  }

  request<T = unknown>(path: string, method: HttpMethod = 'GET', options: FetchOptions = {}, body?: unknown): Promise<ApiAnswer<T>> {
    return this.httpClient.fetch<T>(path, method, body, options);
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

  readonly auth = {
    login: async (input: SignInInput): Promise<SignInAnswer> => {
      const body = checkSignIn(input);
      const answer = dataOf(await this.request<SignInAnswer>('/auth', 'POST', {}, { username: body.username, password: body.password }));
      if (!answer?.user || !answer.account || !answer.accessToken || !answer.refreshToken) {
        throw new FerrovexError('Invalid sign-in answer', 'API_ERROR', 'INTERNAL');
      }
      this.setTokens({ accessToken: answer.accessToken, refreshToken: answer.refreshToken });
      return answer;
    },
    logout: async (): Promise<void> => {
      await this.request('/auth/logout', 'POST', { handleErrors: false });
    },
    signup: async (input: SignUpInput & { language?: string }): Promise<void> => {
      const body = checkSignUp(input);
      await this.request('/users', 'POST', {}, { ...body, language: input.language });
    },
  };

  readonly workorder = {
    getAll: async <T = unknown>(query: ListQuery = {}): Promise<PagedList<T>> =>
      dataOf(await this.request<PagedList<T>>(`/worksheets${renderListQuery(query)}`)),
    getOne: async <T = unknown>(uuid: string): Promise<T> => dataOf(await this.request<T>(`/worksheets/${encodeURIComponent(uuid)}`)),
    create: async <T = unknown>(record: unknown): Promise<T> => dataOf(await this.request<T>('/worksheets', 'POST', {}, record)),
  };

  readonly account = {
    getPreferences: async <T = unknown>(): Promise<T> =>
      dataOf(await this.request<{ preferences: T }>('/account/preferences')).preferences,
    savePreferences: async <T = unknown>(preferences: T): Promise<T> =>
      dataOf(await this.request<{ preferences: T }>('/account/preferences', 'PUT', {}, preferences))?.preferences ?? preferences,
  };

  readonly user = {
    getAll: async <T = unknown>(): Promise<T> => dataOf(await this.request<T>('/users')),
    getOne: async <T = unknown>(uuid: string): Promise<T> => dataOf(await this.request<T>(`/users/${encodeURIComponent(uuid)}`)),
  };
}
