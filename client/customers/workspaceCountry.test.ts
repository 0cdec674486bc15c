import { describe, expect, it } from 'vitest';
import { workspaceCountry } from './workspaceCountry';

describe("a new customer's country", () => {
  it.each([
    ['FR', 'fr-CA', 'FR'],
    ['', 'fr-CA', 'CA'],
    [null, 'fr-BE', 'BE'],
    ['', 'en-US', ''],
    ['', 'fr', ''],
    ['', 'not a language', ''],
    ['XX', undefined, ''],
  ] as const)('profile %j and browser %j start at %j', (profile, browser, expected) => {
    expect(workspaceCountry(profile, browser)).toBe(expected);
  });
});
