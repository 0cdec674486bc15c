import { BaseObj, type Plain } from '../core/records/BaseObj';
import { deleteUser, getUser, inviteUser, updateUser, type UserRecord } from './userService';

// Its fields are the record's (see BaseObj).
export interface UserObj extends UserRecord {}

/** One user of the workspace, as the profile view and the invitation drawer edit it. */
export class UserObj extends BaseObj<UserRecord> {
  constructor(data: Partial<UserRecord> | Plain = {}) {
    super({ permissionFlags: 'GUEST', verified: false, fullname: '', username: '', email: '', role: '', ...data });
  }

  /** Invites the person and keeps the uuid the server gave him. */
  async create(): Promise<UserRecord> {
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

  async read(uuid: string | undefined = this.uuid): Promise<UserRecord> {
    if (!uuid) throw new Error('No ID provided for fetching the service');
    const data = await getUser(uuid);
    this.assign(data);
    this.updateInitialState();
    return data;
  }

  /** Sends the whole record. */
  async update(): Promise<UserRecord> {
    const saved = await updateUser(this.uuid, this.toJSON());
    this.updateInitialState();
    return saved;
  }

  delete(): Promise<void> {
    return deleteUser(this.uuid);
  }
}
