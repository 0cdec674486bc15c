import { describe, expect, it, vi } from 'vitest';
import { FerrovexSDK } from './FerrovexSDK';
import { FerrovexError } from './FerrovexError';
import { json, memoryStorage, scriptedFetch, tokenExpiringIn, type SeenRequest } from './testing';

function makeSdk(handler: (req: SeenRequest) => Response | Promise<Response>, tokens: Record<string, string> = {}) {
  const { fetchImpl, seen } = scriptedFetch(handler);
  const hooks = { onSessionExpired: vi.fn(), onUpgradeRequired: vi.fn() };
  const storage = memoryStorage(tokens);
  const sdk = new FerrovexSDK({ baseUrl: '/api', tokenStorage: storage, appVersion: '0.46.0', appPlatform: 'web', fetchImpl, ...hooks });
  return { sdk, seen, hooks, storage };
}

const fresh = tokenExpiringIn(900, 'old');
const renewed = tokenExpiringIn(900, 'new');

describe('token renewal', () => {
  it('shares one renewal among ten requests that met a 401 and retries each once', async () => {
    let refreshes = 0;
    const { sdk, seen } = makeSdk(
      async (req) => {
        if (req.url.endsWith('/auth/refresh-token')) {
          refreshes++;
          await new Promise((r) => setTimeout(r, 10));
          return json(200, { accessToken: renewed, refreshToken: 'r2' });
        }
        return req.headers.Authorization === `Bearer ${renewed}` ? json(200, { ok: true }) : json(401, { message: 'jwt expired' });
      },
      { accessToken: fresh, refreshToken: 'r1' },
    );
    const answers = await Promise.all(Array.from({ length: 10 }, (_, i) => sdk.request('GET', `/items/${i}`)));
    expect(refreshes).toBe(1);
    expect(answers.every((a) => 'data' in a && (a.data as { ok: boolean }).ok)).toBe(true);
    const retried = seen.filter((r) => r.url.startsWith('/api/items/') && r.headers.Authorization === `Bearer ${renewed}`);
    expect(retried).toHaveLength(10);
    expect(seen.find((r) => r.url.endsWith('/refresh-token'))?.headers.Authorization).toBeUndefined();
  });

  it.each([
    ['an access token only', { accessToken: renewed }],
    ['an error status', null],
  ])('ends the session when the renewal answers with %s', async (_case, answer) => {
    const { sdk, hooks, storage } = makeSdk(
      (req) => (req.url.endsWith('/refresh-token') ? (answer ? json(200, answer) : json(401, { message: 'revoked' })) : json(401, { message: 'expired' })),
      { accessToken: fresh, refreshToken: 'r1' },
    );
    const error = await sdk.request('GET', '/items').catch((e) => e);
    expect(error).toBeInstanceOf(FerrovexError);
    expect(error.message).toBe('Session expired');
    expect(error.details).toEqual({ reason: 'session_expired' });
    expect(hooks.onSessionExpired).toHaveBeenCalled();
    expect(storage.data).toEqual({});
  });

  it.each([
    ['the network fails', () => Promise.reject(new TypeError('Failed to fetch'))],
    ['the server fails on its side', () => json(503, { message: 'down', type: 'INTERNAL', source: 'INTERNAL' })],
  ])('keeps the session and its tokens when the renewal gets no answer about them (%s)', async (_case, renewal) => {
    const { sdk, hooks, storage } = makeSdk((req) => (req.url.endsWith('/refresh-token') ? renewal() : json(401, { message: 'expired' })), {
      accessToken: fresh,
      refreshToken: 'r1',
    });
    const error = await sdk.request('GET', '/items').catch((e) => e);
    expect(error).toMatchObject({ type: 'NETWORK_ERROR' });
    expect(hooks.onSessionExpired).not.toHaveBeenCalled();
    expect(storage.data).toEqual({ accessToken: fresh, refreshToken: 'r1' });
  });

  it('renews a token that expires within 30 seconds before sending the request', async () => {
    const { sdk, seen } = makeSdk(
      (req) => (req.url.endsWith('/refresh-token') ? json(200, { accessToken: renewed, refreshToken: 'r2' }) : json(200, {})),
      { accessToken: tokenExpiringIn(20), refreshToken: 'r1' },
    );
    await sdk.request('GET', '/items');
    expect(seen.map((r) => r.url)).toEqual(['/api/auth/refresh-token', '/api/items']);
    expect(seen[1].headers.Authorization).toBe(`Bearer ${renewed}`);
  });

  it('sends nothing and ends the session when an expired token has no refresh token', async () => {
    const { sdk, seen, hooks } = makeSdk(() => json(200, {}), { accessToken: tokenExpiringIn(-60) });
    await sdk.request('GET', '/items');
    expect(hooks.onSessionExpired).toHaveBeenCalled();
    expect(seen[0].headers.Authorization).toBeUndefined();
  });

  it('does not renew for a resource of another account', async () => {
    const { sdk, seen, hooks } = makeSdk(() => json(401, { message: 'Resource does not belong to your account' }), {
      accessToken: fresh,
      refreshToken: 'r1',
    });
    const error = await sdk.request('GET', '/items/1').catch((e) => e);
    expect(error.message).toBe('Access denied: Resource does not belong to your account');
    expect(error.details).toMatchObject({ reason: 'access_denied', originalMessage: 'Resource does not belong to your account' });
    expect(seen.some((r) => r.url.endsWith('/refresh-token'))).toBe(false);
    expect(hooks.onSessionExpired).toHaveBeenCalledOnce();
  });

  it('neither renews nor ends a session for a 401 to a request sent without a token', async () => {
    const { sdk, seen, hooks } = makeSdk(() => json(401, { message: 'No token', type: 'UNAUTHORIZED', source: 'INTERNAL' }));
    await expect(sdk.request('GET', '/brands')).rejects.toMatchObject({ message: 'No token', type: 'UNAUTHORIZED' });
    expect(seen).toHaveLength(1);
    expect(hooks.onSessionExpired).not.toHaveBeenCalled();
  });

  it('treats a second 401 after the retry as an error answer', async () => {
    const { sdk, seen } = makeSdk(
      (req) =>
        req.url.endsWith('/refresh-token')
          ? json(200, { accessToken: renewed, refreshToken: 'r2' })
          : json(401, { message: 'nope', type: 'UNAUTHORIZED', source: 'INTERNAL' }),
      { accessToken: fresh, refreshToken: 'r1' },
    );
    const error = await sdk.request('GET', '/items').catch((e) => e);
    expect(error.message).toBe('nope');
    expect(seen.filter((r) => r.url.endsWith('/refresh-token'))).toHaveLength(1);
    expect(seen.filter((r) => r.url === '/api/items')).toHaveLength(2);
  });
});

describe('requests and answers', () => {
  it('sends the version headers, JSON bodies except on GET, and a body on DELETE', async () => {
    const { sdk, seen } = makeSdk(() => json(200, {}), { accessToken: fresh, refreshToken: 'r1' });
    await sdk.request('GET', '/a', { ignored: true });
    await sdk.request('DELETE', '/b', { entry: { id: 4 } });
    expect(seen[0].body).toBeUndefined();
    expect(seen[1].body).toBe('{"entry":{"id":4}}');
    expect(seen[1].headers).toMatchObject({
      'Content-Type': 'application/json',
      Authorization: `Bearer ${fresh}`,
      'X-App-Version': '0.46.0',
      'X-App-Platform': 'web',
    });
  });

  it.each([
    ['204', () => new Response(null, { status: 204 }), (a: object) => expect(a).toEqual({ status: 204, headers: {} })],
    [
      'CSV',
      () => new Response('a,b\n1,2', { status: 200, headers: { 'content-type': 'text/csv' } }),
      async (a: object) => expect(await (a as { blob: Blob }).blob.text()).toBe('a,b\n1,2'),
    ],
    [
      'PDF',
      () => new Response('%PDF', { status: 200, headers: { 'content-type': 'application/pdf' } }),
      (a: object) => expect(Object.keys(a).sort()).toEqual(['blob', 'headers', 'status']),
    ],
    ['JSON', () => json(200, { x: 1 }), (a: object) => expect((a as { data: unknown }).data).toEqual({ x: 1 })],
  ])('shapes a %s answer', async (_name, respond, check) => {
    const { sdk } = makeSdk(respond);
    await check(await sdk.request('GET', '/x'));
  });

  it.each([
    ['the server envelope as it is', json(409, { message: 'ERR_EMAIL_ALREADY_EXISTS', type: 'CONFLICT', source: 'INTERNAL', correlationId: 'c1' }), { message: 'ERR_EMAIL_ALREADY_EXISTS', type: 'CONFLICT', correlationId: 'c1', statusCode: 409 }],
    ['an internal error for a body without envelope', json(502, { message: 'bad gateway' }), { message: 'bad gateway', type: 'INTERNAL', source: 'UNKNOWN' }],
    ['an unknown error for a body that is not JSON', new Response('oops', { status: 500 }), { message: 'Unknown error', type: 'INTERNAL' }],
    ['an API error for a success that is not JSON', new Response('<html>', { status: 200 }), { message: 'Invalid JSON response from server', type: 'API_ERROR', source: 'INTERNAL' }],
  ])('turns a failure into %s', async (_name, response, expected) => {
    const { sdk } = makeSdk(() => response);
    expect(await sdk.request('GET', '/x').catch((e) => e)).toMatchObject(expected);
  });

  it('blocks on a 426 with the minimum version from the answer', async () => {
    const { sdk, hooks } = makeSdk(() => json(426, { message: 'Upgrade required', details: { minVersion: '99.0.0' } }));
    const error = await sdk.request('GET', '/x').catch((e) => e);
    expect(hooks.onUpgradeRequired).toHaveBeenCalledWith('99.0.0');
    expect(error).toMatchObject({ type: 'UPGRADE_REQUIRED', source: 'CLIENT', details: { minVersion: '99.0.0' } });
  });

  it('reports the remaining life of the access token', () => {
    const { sdk } = makeSdk(() => json(200, {}), { accessToken: tokenExpiringIn(120) });
    expect(sdk.getTokenInfo()?.remainingSeconds).toBeGreaterThan(110);
    sdk.clearTokens();
    expect(sdk.getTokenInfo()).toBeUndefined();
  });
});
