// Who may do what to which user, as the views show it. The server applies the same rules and refuses
// anything beyond them; these only keep the views from offering what it would refuse.
import type { PermissionFlags } from '../core/domain/enums';
import { ADMINISTRATOR_RANK, roleRank } from '../core/session/roleRank';

/** The roles the views offer, lowest first (labels `label.` + role). */
export const OFFERED_ROLES = ['EMPLOYEE', 'ADMINISTRATOR', 'FULL_ADMIN'] as const satisfies readonly PermissionFlags[];

export interface RoleHolder {
  uuid?: string | null;
  permissionFlags?: string | null;
}

const rank = roleRank;
const RANK = { ADMINISTRATOR: ADMINISTRATOR_RANK };

const isSelf = (viewer: RoleHolder, shown: RoleHolder): boolean => !!viewer.uuid && viewer.uuid === shown.uuid;

/**
 * An administrator (or super administrator) may remove any other user whose role is not above his own;
 * nobody removes himself. The same right lets him change that user's role.
 */
export const mayRemoveUser = (viewer: RoleHolder, shown: RoleHolder): boolean =>
  !isSelf(viewer, shown) && rank(viewer.permissionFlags) >= RANK.ADMINISTRATOR && rank(viewer.permissionFlags) >= rank(shown.permissionFlags);

export const mayEditRole = mayRemoveUser;

/** Only a super administrator, on his own profile, deletes the whole workspace. */
export const mayDeleteAccount = (viewer: RoleHolder, shown: RoleHolder): boolean =>
  isSelf(viewer, shown) && viewer.permissionFlags === 'FULL_ADMIN';

/** May invite users at all. */
export const mayInvite = (viewer: RoleHolder): boolean => rank(viewer.permissionFlags) >= RANK.ADMINISTRATOR;

/** The roles one may give: none above one's own. */
export const assignableRoles = (viewerRole: unknown): PermissionFlags[] =>
  OFFERED_ROLES.filter((role) => rank(role) <= rank(viewerRole));
