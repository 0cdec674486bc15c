import { describe, expect, it } from 'vitest';
import { proposeUsername } from './proposeUsername';

describe('user name proposed for a full name', () => {
  it.each([
    ['Marie', 'marie'],
    ['Jean-Pierre Tremblay', 'jptremblay'],
    ['Éloïse', 'eloise'],
    ['Ana María López García', 'amlgarcia'],
    ['  Émile   Côté ', 'ecote'],
    ["Denis O'Neil-Ávila", 'donavila'],
    ['Sam 2 Garage', 'sgarage'],
    ['1234 !!', ''],
    ['', ''],
  ])('%j gives %j', (fullname, username) => expect(proposeUsername(fullname)).toBe(username));
});
