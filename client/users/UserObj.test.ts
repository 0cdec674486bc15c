import { beforeEach, describe, expect, it } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk } from '../core/api/testing';
import { UserObj } from './UserObj';

beforeEach(() => setActivePinia(createPinia()));

type Loose = UserObj & Record<string, unknown>;
const UUID = '0190a0b2-2222-7000-8000-000000000002';
const LUC = { uuid: UUID, username: 'lgagnon', fullname: 'Luc Gagnon', email: 'luc@example.com', permissionFlags: 'EMPLOYEE', verified: true, preferences: null, password: null };

describe('UserObj', () => {
  it('starts from a guest with empty texts, clean, and knows when an edit is undone', () => {
    const user = new UserObj({ fullname: 'Luc' }) as Loose;
    expect(user.toJSON()).toEqual({ permissionFlags: 'GUEST', verified: false, fullname: 'Luc', username: '', email: '', role: '' });
    expect(user.isModified()).toBe(false);
    user.permissionFlags = 'ADMINISTRATOR';
    expect(user.isModified()).toBe(true);
    user.permissionFlags = 'GUEST';
    expect(user.isModified()).toBe(false);
  });

  it('invites with the four fields (blank e-mail as null), keeps the answered uuid and is clean after', async () => {
    const seen = startScriptedSdk(() => json(201, { ...LUC, email: null }));
    const user = new UserObj({ fullname: 'Luc Gagnon', username: 'lgagnon', email: '   ', permissionFlags: 'EMPLOYEE' });
    await user.create();
    expect(seen.map((r) => `${r.method} ${r.url}`)).toEqual(['POST /api/users/invite']);
    expect(JSON.parse(seen[0].body!)).toEqual({ username: 'lgagnon', fullname: 'Luc Gagnon', email: null, permissionFlags: 'EMPLOYEE' });
    expect([user.uuid, user.isModified()]).toEqual([UUID, false]);
  });

  it('reads itself, and sends the whole record with the e-mail trimmed on update', async () => {
    const seen = startScriptedSdk((req) => json(200, req.method === 'GET' ? LUC : LUC));
    const user = new UserObj({ uuid: UUID }) as Loose;
    await user.read();
    expect([user.fullname, user.isModified()]).toEqual(['Luc Gagnon', false]);
    user.fullname = 'Luc-André Gagnon';
    user.email = ' luc@example.com ';
    expect(user.isModified()).toBe(true);
    await user.update();
    expect(seen.map((r) => `${r.method} ${r.url}`)).toEqual([`GET /api/users/${UUID}`, `PUT /api/users/${UUID}`]);
    expect(JSON.parse(seen[1].body!)).toMatchObject({ uuid: UUID, fullname: 'Luc-André Gagnon', email: 'luc@example.com', permissionFlags: 'EMPLOYEE', verified: true, username: 'lgagnon' });
    expect(user.isModified()).toBe(false);
  });

  it('refuses to read without a uuid, and a failed update keeps the edit', async () => {
    await expect(new UserObj().read()).rejects.toThrow('No ID provided for fetching the service');
    startScriptedSdk(() => json(403, { message: 'ERR_ROLE_ABOVE_YOUR_OWN', type: 'FORBIDDEN', source: 'CLIENT' }));
    const user = new UserObj(LUC) as Loose;
    user.permissionFlags = 'FULL_ADMIN';
    await expect(user.update()).rejects.toMatchObject({ type: 'FORBIDDEN', message: 'ERR_ROLE_ABOVE_YOUR_OWN' });
    expect([user.permissionFlags, user.isModified()]).toEqual(['FULL_ADMIN', true]);
  });
});
