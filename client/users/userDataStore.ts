import { defineStore } from 'pinia';
import { shallowRef, watch } from 'vue';
import { t } from '../core/i18n/i18n';
import { toast } from '../core/notifications/toast';
import { reportError } from '../core/session/reportError';
import { useAuth } from '../core/session/useAuth';
import { userDisplayName } from '../core/domain/displayNames';
import { UserObj } from './UserObj';
import { getUsers } from './userService';

/** Every user of the workspace, for the views that choose or name users; each loads it when it opens. */
export const useUserDataStore = defineStore('userData', () => {
  const users = shallowRef<UserObj[]>([]);

  /** Reloads the list; a failure is told and leaves the list as it was. */
  async function GetAll(): Promise<void> {
    try {
      users.value = (await getUsers()).map((record) => new UserObj(record));
    } catch (error) {
      reportError(error, 'userDataStore.GetAll');
      toast({ type: 'error', title: t('users.error.fetch') });
    }
  }

  /** The user's display name, or "User not found". */
  function getFullName(uuid: string | null | undefined): string {
    const user = users.value.find((u) => u.uuid === uuid);
    return user ? userDisplayName(user) : t('error.User not found');
  }

  const clear = () => void (users.value = []);
  // No view keeps the users once the session has ended.
  watch(
    () => useAuth().isAuthenticated,
    (signedIn) => signedIn || clear(),
  );

  return { users, GetAll, getFullName, clear };
});
