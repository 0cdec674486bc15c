import { describe, expect, it } from 'vitest';
import { createVerifiedAccount, newContext, serverAndBrowser, verificationLink } from './harness';

const env = serverAndBrowser();

describe('a new workshop owner', () => {
  it('signs up, verifies from the e-mail link, signs in and lands once on the page first asked for', async () => {
    const page = await (await newContext(env.browser)).newPage();
    const email = `owner.${Date.now()}@example.com`;

    await page.goto(`${env.server.url}/settings/language`);
    await page.waitForURL('**/signin');
    await page.getByTestId('language-switch').click();
    await expect(page.getByRole('heading', { name: 'Sign in to your account' }).waitFor()).resolves.toBeUndefined();

    await page.getByRole('link', { name: 'Sign Up' }).click();
    await page.waitForURL('**/signup');
    await page.getByLabel('Name', { exact: true }).fill('Robin Mécano');
    await page.getByLabel('Email', { exact: true }).fill(email);
    await page.getByLabel('Password', { exact: true }).fill('gearbox9!');
    await page.getByTestId('signup-submit').click();
    await page.waitForURL('**/verify-email?signup=1');
    await page.getByText('Almost there!').waitFor();

    const link = await verificationLink(env.server, email);
    await page.goto(link);
    expect(await page.getByLabel('Verification code').inputValue()).toBe(new URL(link).searchParams.get('t'));
    await page.getByTestId('verify-submit').click();
    await page.waitForURL('**/signin?verified=1');
    await page.getByText('Email verified!').waitFor();

    await page.getByLabel('Email or username').fill(email);
    await page.getByLabel('Password', { exact: true }).fill('gearbox9!');
    await page.getByTestId('signin-submit').click();
    await page.waitForURL('**/settings/language');
    await page.getByRole('heading', { name: 'Language and date' }).waitFor();
    await page.getByText('These settings apply to documents sent to clients: invoices, work orders and emails.').waitFor();

    await page.getByTestId('settings-menu').getByRole('link', { name: 'Back to app' }).click();
    await page.getByTestId('user-menu').click();
    await page.getByTestId('logout').click();
    await page.waitForURL('**/signin');
    await page.getByLabel('Email or username').fill(email);
    await page.getByLabel('Password', { exact: true }).fill('gearbox9!');
    await page.getByTestId('signin-submit').click();
    await page.waitForURL(`${env.server.url}/`);
  });

  it('sees a wrong password explained in the form, keeping what was typed', async () => {
    const account = await createVerifiedAccount(env.server);
    const page = await (await newContext(env.browser)).newPage();
    await page.goto(`${env.server.url}/signin`);
    await page.getByTestId('language-switch').click();
    await page.getByLabel('Email or username').fill(account.email);
    await page.getByLabel('Password', { exact: true }).fill('wrong-pass1!');
    await page.getByTestId('signin-submit').click();
    await page.getByTestId('form-error').getByText('The username or password is incorrect.').waitFor();
    expect(await page.getByLabel('Email or username').inputValue()).toBe(account.email);
    expect(new URL(page.url()).pathname).toBe('/signin');
  });
});

describe('the access screens', () => {
  it('send an account whose address is not verified yet to the verification screen', async () => {
    const email = `unverified.${Date.now()}@example.com`;
    await fetch(`${env.server.api}/users`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ fullname: 'Kim Pending', email, password: 'clutch77!', newsletterOptin: false, language: 'fr' }),
    });
    const page = await (await newContext(env.browser)).newPage();
    await page.goto(`${env.server.url}/signin`);
    await page.getByLabel("Courriel ou nom d'utilisateur").fill(email);
    await page.getByLabel('Mot de passe', { exact: true }).fill('clutch77!');
    await page.getByTestId('signin-submit').click();
    await page.waitForURL(`**/verify-email?email=${encodeURIComponent(email)}`);
    await page.getByRole('heading', { name: 'Vérifiez votre compte' }).waitFor();
  });

  it('send a direct visit to /lost-password to sign-in, while the sign-in link shows the form', async () => {
    const page = await (await newContext(env.browser)).newPage();
    await page.goto(`${env.server.url}/lost-password`);
    await page.waitForURL('**/signin');
    expect(await page.evaluate(() => sessionStorage.getItem('redirectAfterLogin'))).toBe('/lost-password');

    await page.getByRole('link', { name: /Forgot your password\?|Mot de passe oublié\?/ }).click();
    await page.waitForURL('**/lost-password');
    await page.getByLabel(/Email or username|Courriel ou nom d'utilisateur/).fill('nobody@example.com');
    await page.getByRole('button', { name: /^(Send|Envoyer)$/ }).click();
    await page.getByTestId('lost-password-sent').waitFor();
  });

  it('switch the language and remember it', async () => {
    const page = await (await newContext(env.browser)).newPage();
    await page.goto(`${env.server.url}/signin`);
    await page.getByRole('heading', { name: 'Connectez-vous à votre compte' }).waitFor();
    expect(await page.getByTestId('language-switch').innerText()).toBe('EN');

    await page.getByTestId('language-switch').click();
    await page.getByRole('heading', { name: 'Sign in to your account' }).waitFor();
    expect(await page.getByTestId('language-switch').innerText()).toBe('FR');
    expect(await page.evaluate(() => JSON.parse(localStorage.getItem('userPreferences')!).language)).toBe('en');

    await page.reload();
    await page.getByRole('heading', { name: 'Sign in to your account' }).waitFor();
  });
});
