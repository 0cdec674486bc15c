import { describe, expect, it } from 'vitest';
import { flushPromises } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk, type SeenRequest } from '../core/api/testing';
import { notifications } from '../core/notifications/toast';
import { mountAt, viewTestHooks } from '../core/testing';
import { useAuth } from '../core/session/useAuth';
import SettingAccountProfile from './SettingAccountProfile.vue';

viewTestHooks();

interface Person {
  uuid: string;
  username: string;
  fullname: string;
  email: string | null;
  permissionFlags: string;
}

const OWNER: Person = { uuid: '0190a0b2-0000-7000-8000-000000000001', username: 'sgarage', fullname: 'Sam Garage', email: 'sam@example.com', permissionFlags: 'FULL_ADMIN' };
const ADMIN: Person = { uuid: '0190a0b2-0000-7000-8000-000000000002', username: 'aboss', fullname: 'Alex Boss', email: null, permissionFlags: 'ADMINISTRATOR' };
const LUC: Person = { uuid: '0190a0b2-0000-7000-8000-000000000003', username: 'lgagnon', fullname: 'Luc Gagnon', email: 'luc@example.com', permissionFlags: 'EMPLOYEE' };
const ALL = [OWNER, ADMIN, LUC];
const STATS = { users: 3, customers: 0, worksheets: 0, invoices: 2, mechs: 5, products: 0, services: 0 };

type Server = (req: SeenRequest) => Response | undefined;

/** The profile view of `shown` (own profile when it is the viewer) over a server that knows the three users. */
async function profile(viewer: Person, shown: Person, server: Server = () => undefined) {
  const seen = startScriptedSdk((req) => {
    const answer = server(req);
    if (answer) return answer;
    if (req.url.endsWith('/accounts/deletion-stats')) return json(200, STATS);
    const user = ALL.find((u) => req.url.endsWith(`/users/${u.uuid}`));
    return user ? json(200, user) : json(404, { message: 'ERR_USER_NOT_FOUND', type: 'NOT_FOUND', source: 'CLIENT' });
  });
  const own = viewer.uuid === shown.uuid;
  const routes = [
    { path: '/settings/account/profile', component: SettingAccountProfile },
    { path: '/users/:userUuid', component: SettingAccountProfile },
  ];
  const pinia = createPinia();
  setActivePinia(pinia);
  useAuth().session = { user: { ...viewer, email: viewer.email ?? undefined }, account: {} };
  const app = await mountAt(own ? '/settings/account/profile' : `/users/${shown.uuid}`, routes, pinia);
  await flushPromises();
  const button = (label: string) => [...document.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim() === label);
  const dialog = () => [...document.querySelectorAll('[role="dialog"]')].at(-1) as HTMLElement | undefined;
  return { seen, app, button, dialog };
}

const type = async (input: HTMLInputElement, value: string) => {
  input.value = value;
  input.dispatchEvent(new Event('input'));
  await flushPromises();
};

describe('profile view', () => {
  it.each([
    ['a super administrator, his own', OWNER, OWNER, 'My Profile', false, true, false],
    ['a super administrator, an employee', OWNER, LUC, "lgagnon's Profile", true, false, true],
    ['an administrator, his own', ADMIN, ADMIN, 'My Profile', false, false, false],
    ['an administrator, an employee', ADMIN, LUC, "lgagnon's Profile", true, false, true],
    ['an administrator, the super administrator', ADMIN, OWNER, "sgarage's Profile", false, false, false],
    ['an employee, an administrator', LUC, ADMIN, "aboss's Profile", false, false, false],
  ])('%s: title, remove action, account deletion, role editable', async (_case, viewer, shown, title, remove, deleteAccount, roleEditable) => {
    const p = await profile(viewer, shown);
    expect(document.querySelector('h1')?.textContent).toBe(title);
    expect([!!p.button('Remove user'), !!p.button('Delete Account')]).toEqual([remove, deleteAccount]);
    const role = document.querySelector<HTMLInputElement>('#profile-role');
    expect(!(role?.tagName === 'INPUT' && role.readOnly)).toBe(roleEditable);
    if (!roleEditable) expect(role?.value).toBe({ FULL_ADMIN: 'Super Administrator', ADMINISTRATOR: 'Administrator', EMPLOYEE: 'Employee' }[shown.permissionFlags]);
  });

  it('sends the whole record and shows a refusal of the server above the form', async () => {
    let refuse = true;
    const p = await profile(OWNER, LUC, (req) =>
      req.method === 'PUT' ? (refuse ? json(403, { message: 'ERR_FORBIDDEN', type: 'FORBIDDEN', source: 'CLIENT', code: 'AUTH_INSUFFICIENT_PERMISSIONS' }) : json(200, LUC)) : undefined,
    );
    await type(document.querySelector('#profile-fullname')!, 'Luc-André Gagnon');
    p.button('Update')!.click();
    await flushPromises();
    expect(JSON.parse(p.seen.at(-1)!.body!)).toMatchObject({ uuid: LUC.uuid, fullname: 'Luc-André Gagnon', email: 'luc@example.com', permissionFlags: 'EMPLOYEE' });
    expect(document.querySelector('[data-testid="form-error"]')?.textContent).toContain('You do not have permission to do this.');

    refuse = false;
    p.button('Update')!.click();
    await flushPromises();
    expect(document.querySelector('[data-testid="form-error"]')).toBeNull();
    expect(notifications.map((n) => n.title)).toEqual(['Profile updated successfully!']);
  });

  it.each([
    ['his own profile', OWNER, 'Sylvie Garage-Roy'],
    ["another user's", LUC, OWNER.fullname],
  ])('saving %s changes the name the frame shows only when it is his own', async (_case, shown, framed) => {
    const p = await profile(OWNER, shown, (req) => (req.method === 'PUT' ? json(200, JSON.parse(req.body!)) : undefined));
    await type(document.querySelector('#profile-fullname')!, 'Sylvie Garage-Roy');
    p.button('Update')!.click();
    await flushPromises();
    expect(useAuth().session?.user.fullname).toBe(framed);
  });

  it('removes a user after the question naming him; a refusal keeps the question open', async () => {
    let refuse = true;
    const p = await profile(OWNER, LUC, (req) =>
      req.method === 'DELETE' ? (refuse ? json(409, { message: 'ERR_LAST_FULL_ADMIN', type: 'CONFLICT', source: 'CLIENT' }) : new Response(null, { status: 204 })) : undefined,
    );
    p.button('Remove user')!.click();
    await flushPromises();
    expect(p.dialog()?.textContent).toContain('Remove User');
    expect(p.dialog()?.textContent).toContain('Luc Gagnon will be removed from this account and will lose access to all data.');
    p.button('Delete')!.click();
    await flushPromises();
    expect(p.dialog()?.textContent).toContain('The workspace must keep at least one super administrator.');
    expect(p.app.router.currentRoute.value.path).toBe(`/users/${LUC.uuid}`);

    refuse = false;
    p.button('Delete')!.click();
    await flushPromises();
    expect(p.seen.filter((r) => r.method === 'DELETE').map((r) => r.url)).toEqual([`/api/users/${LUC.uuid}`, `/api/users/${LUC.uuid}`]);
    expect([p.app.router.currentRoute.value.path, notifications.map((n) => n.title)]).toEqual(['/settings/users', ['User removed successfully.']]);
  });

  it('deletes the workspace only once SUPPRIMER is typed exactly, listing what is not empty, then signs out', async () => {
    const p = await profile(OWNER, OWNER, (req) => (req.method === 'DELETE' ? new Response(null, { status: 204 }) : undefined));
    p.button('Delete Account')!.click();
    await flushPromises();
    const lines = [...document.querySelectorAll('[data-testid="deletion-stats"] li')].map((li) => li.textContent);
    expect(lines).toEqual(['3 Users', '2 Invoices', '5 Vehicles']);
    const confirm = document.querySelector<HTMLButtonElement>('[data-testid="confirm-delete-account"]')!;
    const field = document.querySelector<HTMLInputElement>('#account-delete-confirm')!;
    expect(field.placeholder).toBe('SUPPRIMER');
    for (const typed of ['', 'supprimer', 'SUPPRIMER ']) {
      await type(field, typed);
      expect([typed, confirm.disabled]).toEqual([typed, true]);
    }
    await type(field, 'SUPPRIMER');
    expect(confirm.disabled).toBe(false);
    confirm.click();
    await flushPromises();
    expect(p.seen.filter((r) => r.method === 'DELETE').map((r) => r.url)).toEqual(['/api/accounts/delete']);
    expect(notifications.map((n) => n.title)).toEqual(['The workspace has been deleted.']);
    expect([useAuth().session, p.app.router.currentRoute.value.path]).toEqual([null, '/signin']);
  });

  it('says so when the workspace could not be deleted, and stays signed in', async () => {
    const p = await profile(OWNER, OWNER, (req) => (req.method === 'DELETE' ? json(403, { message: 'ERR_FORBIDDEN', type: 'FORBIDDEN', source: 'CLIENT' }) : undefined));
    p.button('Delete Account')!.click();
    await flushPromises();
    await type(document.querySelector('#account-delete-confirm')!, 'SUPPRIMER');
    document.querySelector<HTMLButtonElement>('[data-testid="confirm-delete-account"]')!.click();
    await flushPromises();
    expect(notifications.map((n) => [n.type, n.title])).toEqual([['error', 'The workspace could not be deleted.']]);
    expect(useAuth().session).not.toBeNull();
  });
});
