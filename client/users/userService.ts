// The requests about the workspace's users and the workspace account itself.
import { api, dataOf } from '../core/api/api';
import type { Plain } from '../core/records/BaseObj';
import type { DeletionStats } from './deletionStats';
import type { PermissionFlags } from '../core/domain/enums';

/** A user as it travels. */
export type UserRecord = {
  uuid?: string;
  username: string;
  fullname: string | null;
  email: string | null;
  profileUrl?: string | null;
  permissionFlags: PermissionFlags;
  preferences?: Plain | null;
  verified: boolean;
  role?: string;
};

export type Invitation = Pick<UserRecord, 'username' | 'fullname' | 'email' | 'permissionFlags'>;

function path(uuid: string | undefined): string {
  if (!uuid) throw new Error('User UUID is required');
  return `/users/${encodeURIComponent(uuid)}`;
}

/** An e-mail as sent: trimmed, null when empty. */
export const emailForServer = (email: unknown): string | null => (typeof email === 'string' && email.trim()) || null;

/** Every user of the workspace. */
export async function getUsers(): Promise<UserRecord[]> {
  return dataOf(await api.get<{ items?: UserRecord[] }>('/users'))?.items ?? [];
}

export async function getUser(uuid: string | undefined): Promise<UserRecord> {
  return dataOf(await api.get<UserRecord>(path(uuid)));
}

/** Invites a person: the server e-mails the link with which he chooses his password. */
export async function inviteUser(invitation: Invitation): Promise<UserRecord> {
  return dataOf(await api.post<UserRecord>('/users/invite', { ...invitation, email: emailForServer(invitation.email) }));
}

/** Saves the whole record. */
export async function updateUser(uuid: string | undefined, user: UserRecord): Promise<UserRecord> {
  return dataOf(await api.put<UserRecord>(path(uuid), { ...user, email: emailForServer(user.email) }));
}

export async function changePassword(uuid: string | undefined, password: string): Promise<void> {
  await api.patch(path(uuid), { password });
}

export async function deleteUser(uuid: string | undefined): Promise<void> {
  await api.delete(path(uuid));
}

/** Where a user's new picture is posted. */
export const profilePictureUploadPath = (uuid: string): string => `/upload/${encodeURIComponent(uuid)}/profile`;

export async function getDeletionStats(): Promise<DeletionStats> {
  return dataOf(await api.get<DeletionStats>('/accounts/deletion-stats')) ?? {};
}

/** Deletes the whole workspace, with every user and record in it. */
export async function deleteAccount(): Promise<void> {
  await api.delete('/accounts/delete');
}
