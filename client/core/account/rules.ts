// Account rules shared by the access screens and the user forms: each check reports an error code.
import { FerrovexError } from '../api/FerrovexError';
import type { ValidationIssue } from '../api/errorTypes';

const SPECIAL_CHARS = /[!@#$%^&*]/;
const DIGIT = /\d/;
const EMAIL = /^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)+$/;
const EMAIL_LIKE = /\S+@\S+\.\S+/;
const SIGN_IN_NAME = /^[A-Za-z0-9]+(?:[_. -][A-Za-z0-9]+)*$/;

export const requiredCode = (field: string): string => `ERR_${field.toUpperCase()}_REQUIRED`;

export function passwordRule(password: string): string[] {
  const codes: string[] = [];
  if (password.length < 6) codes.push('ERR_PASSWORD_MIN');
  if (!SPECIAL_CHARS.test(password)) codes.push('ERR_PASSWORD_SPECIAL_CHAR');
  if (!DIGIT.test(password)) codes.push('ERR_PASSWORD_NUMBER');
  return codes;
}

export function usernameRule(username: string): string[] {
  const name = username.trim();
  const codes: string[] = [];
  if (name.length < 3 || name.length > 28) codes.push('ERR_USERNAME_LENGTH');
  if (!/^[A-Za-z0-9_-]*$/.test(name)) codes.push('ERR_USERNAME_INVALID_CHARS');
  if (/^\d/.test(name)) codes.push('ERR_USERNAME_START_WITH_NUMBER');
  return codes;
}

export const isValidEmail = (email: string): boolean => EMAIL.test(email.trim());

/** Lower-cases the address; at gmail.com the dots of the local part are dropped as well. */
export function normaliseEmail(email: string): string {
  const lower = email.trim().toLowerCase();
  const at = lower.lastIndexOf('@');
  if (at > 0 && lower.slice(at + 1) === 'gmail.com') return lower.slice(0, at).replace(/\./g, '') + lower.slice(at);
  return lower;
}

export function emailRule(email: string): { codes: string[]; value: string } {
  return isValidEmail(email) ? { codes: [], value: normaliseEmail(email) } : { codes: ['ERR_INVALID_EMAIL'], value: email };
}

export const isValidSignInName = (name: string): boolean => EMAIL_LIKE.test(name) || SIGN_IN_NAME.test(name);

function fail(issues: ValidationIssue[]): never {
  throw new FerrovexError(issues[0].message, 'VALIDATION', 'CLIENT', issues);
}

const issuesOf = (field: string, codes: string[]): ValidationIssue[] => codes.map((message) => ({ field, message }));

export interface SignInInput {
  username: string;
  password: string;
}

/** Checks a sign-in; throws a VALIDATION error listing every failed check. */
export function checkSignIn(input: SignInInput): SignInInput {
  const issues: ValidationIssue[] = [];
  if (!input.username) issues.push({ field: 'username', message: requiredCode('username') });
  else if (!isValidSignInName(input.username)) issues.push({ field: 'username', message: 'ERR_USERNAME_INVALID_FORMAT' });
  if (!input.password) issues.push({ field: 'password', message: requiredCode('password') });
  else issues.push(...issuesOf('password', passwordRule(input.password)));
  if (issues.length) fail(issues);
  return input;
}

export interface SignUpInput {
  fullname: string;
  email: string;
  password: string;
  newsletterOptin?: boolean;
}

/** Checks a sign-up and returns the body to send (address lower-cased). */
export function checkSignUp(input: SignUpInput): SignUpInput {
  const issues: ValidationIssue[] = [];
  if (!input.fullname?.trim()) issues.push({ field: 'fullname', message: 'ERR_FULLNAME_REQUIRED' });
  if (!input.email) issues.push({ field: 'email', message: requiredCode('email') });
  else if (!isValidEmail(input.email)) issues.push({ field: 'email', message: 'ERR_INVALID_EMAIL' });
  if (!input.password) issues.push({ field: 'password', message: requiredCode('password') });
  else if (input.password.length < 6) issues.push({ field: 'password', message: 'ERR_PASSWORD_MIN' });
  else if (!SPECIAL_CHARS.test(input.password) || !DIGIT.test(input.password))
    issues.push({ field: 'password', message: 'ERR_WEAK_PASSWORD' });
  if (issues.length) fail(issues);
  return {
    fullname: input.fullname,
    email: input.email.trim().toLowerCase(),
    password: input.password,
    newsletterOptin: !!input.newsletterOptin,
  };
}
