import { BaseObj, type Plain } from '../core/records/BaseObj';
import type { PermissionFlags } from '../core/domain/enums';
import { deleteUser, getUser, inviteUser, updateUser } from './userService';

/** One user of the workspace, as the profile view and the invitation drawer edit it. */
export class UserObj extends BaseObj {
  declare uuid?: string;
  declare username: string;
  declare fullname: string | null;
  declare email: string | null;
  declare profileUrl?: string | null;
  declare permissionFlags: PermissionFlags;
  declare preferences?: Plain | null;
  declare verified: boolean;

  constructor(data: Plain = {}) {
    super({ permissionFlags: 'GUEST', verified: false, fullname: '', username: '', email: '', role: '', ...data });
  }

  /** Invites the person and keeps the uuid the server gave him. */
  override async create(): Promise<Plain> {
    const saved = await inviteUser({
      username: this.username,
      fullname: this.fullname ?? '',
      email: this.email,
      permissionFlags: this.permissionFlags,
    });
    if (saved.uuid) this.set('uuid', saved.uuid);
    this.updateInitialState();
    return saved;
  }

  override async read(uuid: string | undefined = this.uuid): Promise<Plain> {
    if (!uuid) throw new Error('No ID provided for fetching the service');
    const data = await getUser(uuid);
    this.assign(data);
    this.updateInitialState();
    return data;
  }

  /** Sends the whole record. */
  override async update(): Promise<Plain> {
    const saved = await updateUser(this.uuid, this.toJSON());
    this.updateInitialState();
    return saved;
  }

  override delete(): Promise<void> {
    return deleteUser(this.uuid);
  }
}
