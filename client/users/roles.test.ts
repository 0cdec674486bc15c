import { describe, expect, it } from 'vitest';
import { assignableRoles, mayDeleteAccount, mayEditRole, mayInvite, mayRemoveUser, type RoleHolder } from './roles';

const person = (uuid: string, permissionFlags: string): RoleHolder => ({ uuid, permissionFlags });
const owner = person('u-owner', 'FULL_ADMIN');
const otherOwner = person('u-owner-2', 'FULL_ADMIN');
const admin = person('u-admin', 'ADMINISTRATOR');
const otherAdmin = person('u-admin-2', 'ADMINISTRATOR');
const employee = person('u-employee', 'EMPLOYEE');
const otherEmployee = person('u-employee-2', 'EMPLOYEE');
const guest = person('u-guest', 'GUEST');

describe('who may remove whom, change whose role, delete the workspace', () => {
  it.each([
    ['a super administrator, himself', false, true, owner, owner],
    ['a super administrator, another one', true, false, owner, otherOwner],
    ['a super administrator, an administrator', true, false, owner, admin],
    ['a super administrator, an employee', true, false, owner, employee],
    ['an administrator, himself', false, false, admin, admin],
    ['an administrator, another administrator', true, false, admin, otherAdmin],
    ['an administrator, an employee', true, false, admin, employee],
    ['an administrator, a guest', true, false, admin, guest],
    // The server refuses an administrator anything on a super administrator.
    ['an administrator, a super administrator', false, false, admin, owner],
    ['an employee, himself', false, false, employee, employee],
    ['an employee, another employee', false, false, employee, otherEmployee],
    ['an employee, an administrator', false, false, employee, admin],
    ['a guest, an employee', false, false, guest, employee],
  ] as [string, boolean, boolean, RoleHolder, RoleHolder][])('%s: remove and edit role %s, delete workspace %s', (_case, remove, deleteAccount, viewer, shown) => {
    expect([mayRemoveUser(viewer, shown), mayEditRole(viewer, shown), mayDeleteAccount(viewer, shown)]).toEqual([remove, remove, deleteAccount]);
  });

  it('a super administrator without a uuid is never taken for the shown user', () => {
    expect(mayDeleteAccount({ permissionFlags: 'FULL_ADMIN' }, { permissionFlags: 'FULL_ADMIN' })).toBe(false);
  });

  it.each([
    ['FULL_ADMIN', true, ['EMPLOYEE', 'ADMINISTRATOR', 'FULL_ADMIN']],
    ['ADMINISTRATOR', true, ['EMPLOYEE', 'ADMINISTRATOR']],
    ['EMPLOYEE', false, ['EMPLOYEE']],
    ['GUEST', false, []],
    [undefined, false, []],
  ] as const)('a %s may invite: %s, and give the roles %j', (role, invite, roles) => {
    expect([mayInvite({ permissionFlags: role }), assignableRoles(role)]).toEqual([invite, roles]);
  });
});
