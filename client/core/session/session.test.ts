import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { api } from '../api/api';
import { ErrorStrategyPresets, runSafely } from '../api/runSafely';
import { FerrovexError } from '../api/FerrovexError';
import { json, startScriptedSdk, tokenExpiringIn } from '../api/testing';
import { getSDK } from '../api/sdk';
import { requestSignIn, requestSignOut, validateSession } from './sessionService';
import { notifications, removeToast } from '../notifications/toast';
import { useLoadingStore } from '../stores/loading';
import { useAuth, USER_KEY } from './useAuth';
import { scheduleSessionLogout } from './sessionExpiry';
import { initI18n } from '../i18n/i18n';
import { en, fr } from '../testing';

vi.mock('../router/navigate', () => ({ navigate: vi.fn(), currentPath: () => '/worksheets' }));

const start = startScriptedSdk;

beforeAll(() => initI18n('en', { en, fr }));

beforeEach(() => {
  setActivePinia(createPinia());
  localStorage.clear();
});
afterEach(() => [...notifications].forEach((n) => removeToast(n.id)));

describe('request helper', () => {
  it('shows the copyable support code for internal errors and counts requests in flight', async () => {
    start(() => json(500, { message: 'boom', type: 'INTERNAL', source: 'INTERNAL', correlationId: 'abc-123', timestamp: '2026-01-01T00:00:00Z' }));
    const loading = useLoadingStore();
    const pending = api.get('/x');
    expect(loading.count).toBe(1);
    await expect(pending).rejects.toBeInstanceOf(FerrovexError);
    expect(loading.count).toBe(0);
    expect(notifications[0]).toMatchObject({ type: 'error', duration: 0, title: 'An unexpected error occurred.', action: { label: 'Copy code' } });
    expect(notifications[0].footer).toMatch(/^Code: abc-123\nDate: /);
    const writeText = vi.fn().mockResolvedValue(undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    notifications[0].action!.onClick();
    expect(writeText).toHaveBeenCalledWith('Code: abc-123');
  });

  it.each([
    [{ showToast: true }, 1],
    [{}, 0],
  ])('shows ordinary failures only when asked (%j)', async (options, shown) => {
    start(() => json(404, { message: 'ERR_USER_NOT_FOUND', type: 'NOT_FOUND', source: 'INTERNAL' }));
    await expect(api.get('/users/1', undefined, options)).rejects.toMatchObject({ type: 'NOT_FOUND' });
    expect(notifications).toHaveLength(shown);
  });
});

describe('session requests', () => {
  it.each([
    ['the session check', validateSession],
    ['sign-out', requestSignOut],
  ])('%s goes through the request helper: counted while in flight, its failure left to the caller', async (_n, request) => {
    start(() => json(500, { message: 'boom', type: 'INTERNAL', source: 'INTERNAL', correlationId: 'abc-123' }), { accessToken: tokenExpiringIn(900), refreshToken: 'r1' });
    const loading = useLoadingStore();
    const pending = request();
    expect(loading.count).toBe(1);
    await expect(pending).rejects.toMatchObject({ type: 'INTERNAL' });
    expect([loading.count, notifications.length]).toEqual([0, 0]);
  });
});

describe('runSafely', () => {
  it.each([
    ['a validation error under the form preset', new FerrovexError('ERR_NAME_REQUIRED', 'VALIDATION', 'CLIENT'), ErrorStrategyPresets.FORM_SUBMISSION, 'throw'],
    ['a network error under the form preset', new TypeError('Failed to fetch'), ErrorStrategyPresets.FORM_SUBMISSION, 'toast'],
    ['an unknown error under the silent preset', new Error('odd'), ErrorStrategyPresets.SILENT_WITH_NETWORK, 'silent'],
    ['a conflict (unknown strategy) under the critical preset', new FerrovexError('x', 'CONFLICT', 'INTERNAL'), ErrorStrategyPresets.CRITICAL_OPERATION, 'throw'],
    ['a schema failure under the background preset', { issues: [{ path: ['name'] }] }, ErrorStrategyPresets.BACKGROUND_OPERATION, 'toast'],
  ])('handles %s by %s', async (_n, error, preset, strategy) => {
    const run = runSafely(() => Promise.reject(error), preset);
    if (strategy === 'throw') {
      await expect(run).rejects.toBe(error);
      return;
    }
    const result = await run;
    expect(result.success).toBe(false);
    expect(notifications).toHaveLength(strategy === 'toast' ? 1 : 0);
  });

  it('returns the data of a successful action', async () => {
    expect(await runSafely(async () => 42)).toEqual({ success: true, data: 42 });
  });
});

describe('session', () => {
  it('checks the sign-in rules before sending and keeps both tokens after', async () => {
    const fresh = tokenExpiringIn(900);
    const seen = start(() => json(200, { user: { uuid: 'u' }, account: {}, accessToken: fresh, refreshToken: 'r9' }));
    await expect(requestSignIn({ username: 'jo  smith', password: 'secret1!' })).rejects.toMatchObject({
      type: 'VALIDATION',
      message: 'ERR_USERNAME_INVALID_FORMAT',
    });
    expect(seen).toHaveLength(0);
    await requestSignIn({ username: 'jo smith', password: 'secret1!' });
    const tokens = (await getSDK()).tokenManager;
    expect([tokens.currentAccessToken, tokens.getRefreshToken()]).toEqual([fresh, 'r9']);
  });

  it('validates the saved session once for concurrent callers', async () => {
    localStorage.setItem(USER_KEY, JSON.stringify({ user: { uuid: 'u1' }, account: { isBetaAccount: true } }));
    const seen = start(async () => {
      await new Promise((r) => setTimeout(r, 5));
      return json(200, {});
    }, { accessToken: tokenExpiringIn(900), refreshToken: 'r' });
    const auth = useAuth();
    const results = await Promise.all([auth.checkAuthState(), auth.checkAuthState(), auth.checkAuthState()]);
    expect(results).toEqual([true, true, true]);
    expect(seen.filter((r) => r.url === '/api/auth/validate')).toHaveLength(1);
    expect([auth.isAuthenticated, auth.isBetaAccount]).toEqual([true, true]);
  });

  it.each([
    ['the server refuses the token', () => json(401, { message: 'ERR_AUTH_INVALID_TOKEN', type: 'UNAUTHORIZED', source: 'INTERNAL' }), 'signed out'],
    ['the server cannot be reached', () => Promise.reject(new TypeError('Failed to fetch')), 'kept'],
    ['the request is aborted (a reload)', () => Promise.reject(new DOMException('aborted', 'AbortError')), 'kept'],
    ['the server fails on its side', () => json(500, { message: 'boom', type: 'INTERNAL', source: 'INTERNAL' }), 'kept'],
  ])('at start, when %s, the saved session is %s', async (_case, answer, outcome) => {
    const saved = JSON.stringify({ user: { uuid: 'u1' }, account: {} });
    localStorage.setItem(USER_KEY, saved);
    start(answer, { accessToken: tokenExpiringIn(900), refreshToken: 'r' });
    const auth = useAuth();
    const result = await auth.checkAuthState().catch(() => 'failed');
    const tokens = (await getSDK()).tokenManager;
    if (outcome === 'signed out') {
      expect([result, localStorage.getItem(USER_KEY), tokens.getRefreshToken()]).toEqual([false, null, null]);
    } else {
      expect([result, localStorage.getItem(USER_KEY), tokens.getRefreshToken()]).toEqual(['failed', saved, 'r']);
    }
  });

  it('signs in, keeps the payload and forgets it on logout', async () => {
    const seen = start((req) =>
      req.url === '/api/auth'
        ? json(200, { user: { uuid: 'u1', username: 'jo' }, account: { uuid: 'a1' }, accessToken: tokenExpiringIn(900), refreshToken: 'r1' })
        : req.url === '/api/auth/logout'
          ? new Response(null, { status: 204 })
          : json(200, {}),
    );
    const auth = useAuth();
    await auth.signIn('jo', 'secret1!');
    expect(JSON.parse(localStorage.getItem(USER_KEY)!)).toEqual({ user: { uuid: 'u1', username: 'jo' }, account: { uuid: 'a1' } });
    await auth.logout();
    expect(seen.map((r) => r.url)).toContain('/api/auth/logout');
    expect([auth.isAuthenticated, localStorage.getItem(USER_KEY)]).toEqual([false, null]);
  });

  it('turns a refused sign-in back into an error for the form, with no notice besides, and clears the session', async () => {
    start(() => json(400, { message: 'ERR_INVALID_CREDENTIALS', type: 'UNAUTHORIZED', source: 'INTERNAL', code: 'AUTH_INVALID_CREDENTIALS' }));
    const auth = useAuth();
    await expect(auth.signIn('jo', 'secret1!')).rejects.toMatchObject({ message: 'ERR_INVALID_CREDENTIALS', type: 'UNAUTHORIZED' });
    expect([auth.isAuthenticated, auth.loading, notifications.length]).toEqual([false, false, 0]);
  });
});

describe('logout after session expiry', () => {
  it('waits a second and restarts the wait on a new expiry; never on a customer invoice page', async () => {
    vi.useFakeTimers();
    start(() => json(200, {}));
    const auth = useAuth();
    const logout = vi.spyOn(auth, 'logout').mockResolvedValue();
    scheduleSessionLogout();
    vi.advanceTimersByTime(800);
    scheduleSessionLogout();
    vi.advanceTimersByTime(800);
    expect(logout).not.toHaveBeenCalled();
    vi.advanceTimersByTime(300);
    expect(logout).toHaveBeenCalledOnce();
    expect(notifications.map((n) => n.title)).toEqual(['Session expired']);

    window.history.pushState({}, '', '/invoices/0190a0b2-1111-7000-8000-000000000001/view');
    scheduleSessionLogout();
    vi.advanceTimersByTime(5000);
    expect(logout).toHaveBeenCalledOnce();
    window.history.pushState({}, '', '/');
    vi.useRealTimers();
  });
});
