import { defineStore } from 'pinia';
import { computed, ref } from 'vue';
import { getSDK } from '../api/sdk';
import { FerrovexError } from '../api/FerrovexError';
import { requestSignIn, requestSignOut, validateSession, type SignInAnswer } from './sessionService';
import { useBrands } from '../stores/brands';
import { currentPath, navigate } from '../router/navigate';
import { reportError } from './reportError';
import { managesWorkspace as rolesManage } from './roleRank';
import { forgetLookups } from '../lists/chipLookups';
import { useViews } from '../views/useViews';

export const USER_KEY = 'user';

export interface SessionPayload {
  user: Record<string, unknown> & { uuid?: string; fullname?: string | null; username?: string; email?: string | null };
  account: Record<string, unknown> & { isBetaAccount?: boolean };
}

export function readSavedSession(): SessionPayload | null {
  try {
    const saved = JSON.parse(localStorage.getItem(USER_KEY) ?? 'null');
    return saved && typeof saved === 'object' ? saved : null;
  } catch {
    return null;
  }
}

/** Whether a failure is the server's answer that the token or the session is no longer valid. */
export function endsSession(error: unknown): boolean {
  return error instanceof FerrovexError && error.statusCode === 401;
}

/** The signed-in session: sign-in, validation at start and on return, sign-out. */
export const useAuth = defineStore('auth', () => {
  const session = ref<SessionPayload | null>(null);
  const loading = ref(false);
  const isAuthenticated = computed(() => session.value !== null);
  const isBetaAccount = computed(() => session.value?.account?.isBetaAccount === true);
  /** May change the workspace-wide settings (the server answers 403 to the others). */
  const managesWorkspace = computed(() => rolesManage(session.value?.user?.permissionFlags));
  let check: Promise<boolean> | null = null;

  async function logout(): Promise<void> {
    const sdk = await getSDK().catch(() => null);
    if (sdk?.tokenManager.currentAccessToken) {
      await requestSignOut().catch(() => undefined);
    }
    sdk?.clearTokens();
    localStorage.removeItem(USER_KEY);
    session.value = null;
    useBrands().resetBrand();
    forgetLookups();
    useViews().forget();
    if (currentPath() !== '/signin') await navigate('/signin');
  }

  async function signIn(username: string, password: string): Promise<SignInAnswer> {
    loading.value = true;
    try {
      // Every refusal (a wrong password too) goes to the sign-in form, which shows it: no notice besides.
      const answer = await requestSignIn({ username, password });
      const payload: SessionPayload = { user: answer.user, account: answer.account };
      try {
        localStorage.setItem(USER_KEY, JSON.stringify(payload));
      } catch {
        await logout();
        throw new Error('Failed to save user data');
      }
      session.value = payload;
      void useBrands().refreshBrand();
      return answer;
    } catch (error) {
      session.value = null;
      reportError(error, 'useAuth.signIn', { username });
      throw error;
    } finally {
      loading.value = false;
    }
  }

  /** Validates the saved session with the server; callers during a check share its result. */
  function checkAuthState(): Promise<boolean> {
    if (!check) {
      check = (async () => {
        loading.value = true;
        try {
          const saved = readSavedSession();
          if (!saved) {
            await logout();
            return false;
          }
          await validateSession();
          session.value = saved;
          return true;
        } catch (error) {
          // Only the server's word that the token or session is invalid ends the session; a request that
          // failed or was aborted keeps the tokens, and the caller shows its error or offline state.
          if (!endsSession(error)) throw error;
          await logout();
          return false;
        } finally {
          loading.value = false;
          check = null;
        }
      })();
    }
    return check;
  }

  /** The signed-in user's own record changed (his profile saved): the frame shows the new one. */
  function updateUser(user: SessionPayload['user']): void {
    if (!session.value) return;
    session.value = { ...session.value, user: { ...session.value.user, ...user } };
    localStorage.setItem(USER_KEY, JSON.stringify(session.value));
  }

  /** A session opened from a sign-in link, before anything is known of its user. */
  function openLinkSession(): void {
    session.value = { user: {}, account: {} };
  }

  return { session, loading, isAuthenticated, isBetaAccount, managesWorkspace, signIn, checkAuthState, logout, openLinkSession, updateUser };
});
