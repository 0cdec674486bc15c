import { describe, expect, it } from 'vitest';
import { defineComponent, h, ref } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { createPinia } from 'pinia';
import { json, startScriptedSdk, type SeenRequest } from '../core/api/testing';
import { notifications } from '../core/notifications/toast';
import { mountAt, viewTestHooks } from '../core/testing';
import { useAuth } from '../core/session/useAuth';
import UserDrawer from './UserDrawer.vue';

viewTestHooks();

/** The invitation drawer, open for a signed-in super administrator, over a scripted server. */
async function drawer(answer: (req: SeenRequest) => Response) {
  const seen = startScriptedSdk(answer);
  const created: unknown[] = [];
  const visible = ref(true);
  const Page = defineComponent({
    setup: () => () => h(UserDrawer, { visible: visible.value, 'onUpdate:visible': (v: boolean) => (visible.value = v), onCreated: (u: unknown) => created.push(u) }),
  });
  const pinia = createPinia();
  const app = await mountAt('/settings/users', [{ path: '/settings/users', component: Page }], pinia);
  useAuth().session = { user: { uuid: 'u-owner', permissionFlags: 'FULL_ADMIN' }, account: {} };
  await flushPromises();
  const input = (id: string) => document.querySelector<HTMLInputElement>(`#${id}`)!;
  const type = async (id: string, value: string) => {
    input(id).value = value;
    input(id).dispatchEvent(new Event('input'));
    await flushPromises();
  };
  const add = async () => {
    [...document.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim() === 'Add')!.click();
    await flushPromises();
  };
  return { seen, created, visible, app, input, type, add };
}

describe('invitation drawer', () => {
  it('proposes the user name while the full name is typed, until the user name is typed by hand', async () => {
    const d = await drawer(() => json(201, {}));
    expect(document.querySelector('[data-testid="drawer"] h2')?.textContent).toBe('Add a user');
    await d.type('user-fullname', 'Jean-Pierre');
    await d.type('user-fullname', 'Jean-Pierre Tremblay');
    expect(d.input('user-username').value).toBe('jptremblay');
    await d.type('user-username', 'jp');
    await d.type('user-fullname', 'Jean-Pierre Tremblay-Roy');
    expect(d.input('user-username').value).toBe('jp');
  });

  it('invites as an employee by default, then closes, says so and tells the list', async () => {
    const d = await drawer(() => json(201, { uuid: '0190a0b2-0000-7000-8000-000000000009' }));
    await d.type('user-fullname', 'Luc Gagnon');
    await d.type('user-email', ' luc@example.com ');
    await d.add();
    expect(d.seen.map((r) => `${r.method} ${r.url}`)).toEqual(['POST /api/users/invite']);
    expect(JSON.parse(d.seen[0].body!)).toEqual({ username: 'lgagnon', fullname: 'Luc Gagnon', email: 'luc@example.com', permissionFlags: 'EMPLOYEE' });
    expect([d.visible.value, d.created.length, notifications.map((n) => n.title)]).toEqual([false, 1, ['User created successfully!']]);
  });

  it('keeps the input and shows every refusal of the server in its summary', async () => {
    const d = await drawer(() =>
      json(400, {
        message: 'ERR_USERNAME_LENGTH',
        type: 'VALIDATION',
        source: 'CLIENT',
        details: [
          { field: 'username', message: 'ERR_USERNAME_LENGTH' },
          { field: 'email', message: 'ERR_INVALID_EMAIL' },
        ],
      }),
    );
    await d.type('user-fullname', 'Al');
    await d.type('user-email', 'nope');
    await d.add();
    const summary = document.querySelector('[data-testid="form-error"]')?.textContent;
    expect(summary).toContain('Username must be at least 3 characters');
    expect(summary).toContain('The email address is invalid.');
    expect([d.visible.value, d.created, d.input('user-fullname').value]).toEqual([true, [], 'Al']);
  });
});
