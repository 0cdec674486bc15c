// The requests that open, check and close a session.
import { api, dataOf } from '../api/api';
import { getSDK } from '../api/sdk';
import { FerrovexError } from '../api/FerrovexError';
import { checkSignIn, type SignInInput } from '../account/rules';

export interface SignInAnswer {
  user: Record<string, unknown> & { uuid: string };
  account: Record<string, unknown> & { isBetaAccount?: boolean };
  accessToken: string;
  refreshToken: string;
}

/** Checks the sign-in rules, signs in and keeps both tokens; the caller shows a failure. */
export async function requestSignIn(input: SignInInput): Promise<SignInAnswer> {
  const { username, password } = checkSignIn(input);
  const answer = dataOf(await api.post<SignInAnswer>('/auth', { username, password }, { silent: true }));
  if (!answer?.user || !answer.account || !answer.accessToken || !answer.refreshToken) {
    throw new FerrovexError('Invalid sign-in answer', 'API_ERROR', 'INTERNAL');
  }
  (await getSDK()).setTokens({ accessToken: answer.accessToken, refreshToken: answer.refreshToken });
  return answer;
}

/** Whether the server still accepts the session (renewing its token when needed); fails quietly. */
export async function validateSession(): Promise<void> {
  await api.get('/auth/validate', undefined, { silent: true });
}

export async function requestSignOut(): Promise<void> {
  await api.post('/auth/logout', undefined, { silent: true });
}
