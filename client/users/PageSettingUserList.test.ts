import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { flushPromises } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk } from '../core/api/testing';
import { mountAt, startTranslations } from '../core/testing';
import { useAuth } from '../core/session/useAuth';
import PageSettingUserList from './PageSettingUserList.vue';

beforeAll(() => startTranslations());
afterEach(() => {
  document.body.innerHTML = '';
  localStorage.clear();
});

const USERS = [
  { uuid: '0190a0b2-0000-7000-8000-000000000001', username: 'sgarage', fullname: 'Sam Garage', email: 'sam@example.com', permissionFlags: 'FULL_ADMIN' },
  { uuid: '0190a0b2-0000-7000-8000-000000000003', username: 'lgagnon', fullname: 'Luc Gagnon', email: null, permissionFlags: 'EMPLOYEE' },
];

async function list(viewerRole: string) {
  const seen = startScriptedSdk(() => json(200, { items: USERS }));
  const pinia = createPinia();
  setActivePinia(pinia);
  useAuth().session = { user: { uuid: 'someone', permissionFlags: viewerRole }, account: {} };
  const app = await mountAt('/settings/users', [{ path: '/settings/users', component: PageSettingUserList }], pinia);
  await flushPromises();
  const rows = () => [...document.querySelectorAll('[data-testid="user-list"] tbody tr')] as HTMLElement[];
  const addButton = () => [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === 'Add a user');
  return { seen, app, rows, addButton };
}

describe('user list', () => {
  it('lists every user with the role by name, and a row opens that user', async () => {
    const l = await list('FULL_ADMIN');
    expect(l.seen.map((r) => `${r.method} ${r.url}`)).toEqual(['GET /api/users']);
    expect(document.querySelector('h1')?.textContent).toBe('Users');
    expect(l.rows().map((r) => [...r.querySelectorAll('td')].slice(0, 4).map((td) => td.textContent))).toEqual([
      ['Sam Garage', 'sgarage', 'sam@example.com', 'Super Administrator'],
      ['Luc Gagnon', 'lgagnon', '', 'Employee'],
    ]);
    l.rows()[1].click();
    await flushPromises();
    expect(l.app.router.currentRoute.value.path).toBe(`/users/${USERS[1].uuid}`);
  });

  it.each([
    ['FULL_ADMIN', true],
    ['ADMINISTRATOR', true],
    ['EMPLOYEE', false],
  ])('a %s is offered to add a user: %s', async (role, offered) => {
    const l = await list(role);
    expect(!!l.addButton()).toBe(offered);
  });
});
