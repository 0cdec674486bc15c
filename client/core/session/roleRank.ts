// How roles rank in a workspace: super administrator above administrator above employee above the rest.
// The server applies the same order; the views use it only to offer what the server would accept.

const RANK: Record<string, number> = { EMPLOYEE: 1, ADMINISTRATOR: 2, FULL_ADMIN: 3 };

export const ADMINISTRATOR_RANK = RANK.ADMINISTRATOR;

export const roleRank = (role: unknown): number => (typeof role === 'string' ? (RANK[role] ?? 0) : 0);

/** Administrators and above change the workspace-wide settings; the others see them read-only. */
export const managesWorkspace = (role: unknown): boolean => roleRank(role) >= ADMINISTRATOR_RANK;
