import { beforeAll, describe, expect, it } from 'vitest';
import { en, fr } from '../testing';
import { initI18n } from '../i18n/i18n';
import { FerrovexError } from '../api/FerrovexError';
import { errorHeading, summariseError } from './errorSummary';

beforeAll(() => initI18n('en', { en, fr }));

describe('form error summary', () => {
  it.each([
    [
      'the failed rules of a form, each translated',
      new FerrovexError('ERR_PASSWORD_SPECIAL_CHAR', 'VALIDATION', 'CLIENT', [
        { field: 'password', message: 'ERR_PASSWORD_SPECIAL_CHAR' },
        { field: 'password', message: 'ERR_PASSWORD_NUMBER' },
      ]),
      { type: 'VALIDATION', list: true, lines: ['Password must contain a special character.', 'Password must contain a number.'] },
    ],
    [
      'a code without a text of its own as the code itself',
      new FerrovexError('ERR_NOT_YET_WORDED', 'VALIDATION', 'CLIENT', [{ field: 'username', message: 'ERR_NOT_YET_WORDED' }]),
      { type: 'VALIDATION', list: true, lines: ['ERR_NOT_YET_WORDED'] },
    ],
    [
      'a server refusal by its translated code',
      new FerrovexError('ERR_EMAIL_ALREADY_EXISTS', 'CONFLICT', 'INTERNAL'),
      { type: 'CONFLICT', list: false, lines: ['This email is already registered.'] },
    ],
    [
      'a message with no translation as it stands',
      new FerrovexError('Session expired', 'UNAUTHORIZED', 'CLIENT', { reason: 'session_expired' }),
      { type: 'UNAUTHORIZED', list: false, lines: ['Session expired'] },
    ],
    [
      'schema issues as a validation list',
      { issues: [{ message: 'ERR_NAME_REQUIRED' }] },
      { type: 'VALIDATION', list: true, lines: ['Name is required.'] },
    ],
    ['an error that is not ours', new Error('Failed to save user data'), { type: 'UNKNOWN', list: false, lines: ['Failed to save user data'] }],
  ])('shows %s', (_name, error, expected) => expect(summariseError(error)).toEqual(expected));
});

describe('form error heading', () => {
  it.each([
    ['VALIDATION', 'Invalid data'],
    ['CONFLICT', 'Conflict'],
    ['BAD_REQUEST', 'An unexpected error occurred.'],
    ['NETWORK_ERROR', 'An unexpected error occurred.'],
  ])('names the type %s', (type, heading) => expect(errorHeading(type)).toBe(heading));
});
