import { describe, expect, it } from 'vitest';
import { checkSignIn, checkSignUp, emailRule, isValidSignInName, passwordRule, usernameRule } from './rules';

const codesOf = (fn: () => unknown): string[] => {
  try {
    fn();
    return [];
  } catch (e) {
    return (e as { details: { message: string }[] }).details.map((d) => d.message);
  }
};

describe('account rules', () => {
  it.each([
    ['jo', ['ERR_USERNAME_LENGTH']],
    ['  jo  ', ['ERR_USERNAME_LENGTH']],
    ['joe', []],
    ['a'.repeat(28), []],
    ['a'.repeat(29), ['ERR_USERNAME_LENGTH']],
    ['1john', ['ERR_USERNAME_START_WITH_NUMBER']],
    ['john.doe', ['ERR_USERNAME_INVALID_CHARS']],
    ['john_doe-2', []],
  ])('username %j', (name, codes) => expect(usernameRule(name)).toEqual(codes));

  it.each([
    ['abcdef', ['ERR_PASSWORD_SPECIAL_CHAR', 'ERR_PASSWORD_NUMBER']],
    ['ab1!', ['ERR_PASSWORD_MIN']],
    ['abcde1', ['ERR_PASSWORD_SPECIAL_CHAR']],
    ['abcde!', ['ERR_PASSWORD_NUMBER']],
    ['abcd1&', []],
  ])('password %j', (pw, codes) => expect(passwordRule(pw)).toEqual(codes));

  it.each([
    ['John.Doe@Gmail.com', 'johndoe@gmail.com'],
    ['John.Doe@Example.com', 'john.doe@example.com'],
  ])('normalises %s', (email, value) => expect(emailRule(email)).toEqual({ codes: [], value }));

  it.each(['not-an-email', 'a@b', 'a b@c.com'])('refuses the address %j', (email) =>
    expect(emailRule(email).codes).toEqual(['ERR_INVALID_EMAIL']),
  );

  it.each([
    ['john smith', true],
    ['john  smith', false],
    ['john-', false],
    ['j.o_h-n s', true],
    ['_john', false],
    ['someone@shop.example', true],
  ])('sign-in name %j valid: %s', (name, valid) => expect(isValidSignInName(name)).toBe(valid));

  it.each([
    [{ username: '', password: '' }, ['ERR_USERNAME_REQUIRED', 'ERR_PASSWORD_REQUIRED']],
    [{ username: 'john  smith', password: 'abcd1!' }, ['ERR_USERNAME_INVALID_FORMAT']],
    [{ username: 'john', password: 'abcdef' }, ['ERR_PASSWORD_SPECIAL_CHAR', 'ERR_PASSWORD_NUMBER']],
    [{ username: 'john', password: 'abcd1!' }, []],
  ])('sign-in %j', (input, codes) => expect(codesOf(() => checkSignIn(input))).toEqual(codes));

  it.each([
    [{ fullname: '', email: 'a@b.co', password: 'abcd1!' }, ['ERR_FULLNAME_REQUIRED']],
    [{ fullname: 'Al', email: 'nope', password: 'abcd1!' }, ['ERR_INVALID_EMAIL']],
    [{ fullname: 'Al', email: 'a@b.co', password: 'abc' }, ['ERR_PASSWORD_MIN']],
    [{ fullname: 'Al', email: 'a@b.co', password: 'abcdef' }, ['ERR_WEAK_PASSWORD']],
    [{ fullname: 'Al', email: 'a@b.co', password: 'abcdef1' }, ['ERR_WEAK_PASSWORD']],
  ])('sign-up %j', (input, codes) => expect(codesOf(() => checkSignUp(input))).toEqual(codes));

  it('lower-cases the sign-up address without the gmail rule', () => {
    expect(checkSignUp({ fullname: 'Al', email: 'John.Doe@Gmail.com', password: 'abcd1!' }).email).toBe('john.doe@gmail.com');
  });
});
