import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk } from '../core/api/testing';
import { notifications } from '../core/notifications/toast';
import { startTranslations } from '../core/testing';
import { useAuth } from '../core/session/useAuth';
import { useUserDataStore } from './userDataStore';

beforeAll(() => startTranslations());
beforeEach(() => {
  setActivePinia(createPinia());
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  notifications.splice(0);
  vi.restoreAllMocks();
});

const USERS = [
  { uuid: 'u-1', fullname: 'Luc Gagnon', username: 'lgagnon', email: 'luc@example.com' },
  { uuid: 'u-2', fullname: '', username: 'mtremblay', email: 'marie@example.com' },
  { uuid: 'u-3', fullname: null, username: '', email: 'pat@example.com' },
];

describe('the users store', () => {
  it('names a user by full name, else user name, else e-mail, and says when it does not know him', async () => {
    startScriptedSdk(() => json(200, { items: USERS }));
    const store = useUserDataStore();
    await store.GetAll();
    expect(['u-1', 'u-2', 'u-3', 'u-9', undefined].map(store.getFullName)).toEqual(['Luc Gagnon', 'mtremblay', 'pat@example.com', 'User not found', 'User not found']);
  });

  it('keeps its list when a reload fails, and tells it', async () => {
    let fail = false;
    startScriptedSdk(() => (fail ? json(503, { message: 'down', type: 'NETWORK_ERROR', source: 'NETWORK' }) : json(200, { items: USERS })));
    const store = useUserDataStore();
    await store.GetAll();
    fail = true;
    await store.GetAll();
    expect(store.users.map((u) => u.uuid)).toEqual(['u-1', 'u-2', 'u-3']);
    expect(notifications.map((n) => [n.type, n.title])).toEqual([['error', 'Failed to fetch users']]);
  });

  it('forgets the users when the session ends', async () => {
    startScriptedSdk(() => json(200, { items: USERS }));
    const auth = useAuth();
    auth.session = { user: { uuid: 'u-1' }, account: {} };
    const store = useUserDataStore();
    await store.GetAll();
    auth.session = null;
    await vi.waitFor(() => expect(store.users).toEqual([]));
  });
});
