// Requests of the access screens that do not open a session.
import { api, dataOf } from '../api/api';
import { checkSignUp, type SignUpInput } from './rules';

export interface VerifyAnswer {
  type: 'VERIFICATION' | 'PASSWORD_RESET';
  needsPassword?: boolean;
  passwordResetToken?: string;
  user: { email: string; [key: string]: unknown };
}

export async function signUp(input: SignUpInput, language: string): Promise<void> {
  await api.post('/users', { ...checkSignUp(input), language });
}

export const verifyToken = async (token: string): Promise<VerifyAnswer> =>
  dataOf(await api.get<VerifyAnswer>(`/users/verify/${encodeURIComponent(token)}`));

export async function resetPassword(token: string, password: string): Promise<void> {
  await api.put(`/users/reset-password/${encodeURIComponent(token)}`, { password });
}

export async function requestPasswordReset(username: string): Promise<void> {
  await api.post('/lost-password', { username });
}
