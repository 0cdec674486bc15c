import { beforeAll, describe, expect, it } from 'vitest';
import { z } from 'zod';
import { en, fr } from '../testing';
import { i18n, initI18n } from '../i18n/i18n';
import { errorCodeText } from '../api/errorMessage';
import { FerrovexError } from '../api/FerrovexError';
import { check } from './check';
import { installDefaultErrorMap } from './errorCodes';
import {
  contractSchema, customerSchema, entrySchema, inspectionTemplateSchema, pricingBracketSchema, pricingMatrixSchema,
  savedViewSchema, userSchema, vehicleSchema,
} from './fieldRules';

beforeAll(async () => {
  await initI18n('en', { en, fr });
  installDefaultErrorMap();
});

/** The codes of every failed rule, as the API client's checks report them. */
const codes = (schema: z.ZodType, data: unknown): string[] => {
  try {
    check(schema, data);
    return [];
  } catch (e) {
    expect(e).toBeInstanceOf(FerrovexError);
    expect(e).toMatchObject({ type: 'VALIDATION', source: 'CLIENT' });
    return ((e as FerrovexError).details as { message: string }[]).map((d) => d.message);
  }
};

/** The code of the first failed rule under the default (reduced) derivation. */
const reducedCode = (schema: z.ZodType, data: unknown): string => schema.safeParse(data).error!.issues[0].message;

const kinds = z.object({
  statusId: z.number(),
  customer: z.object({ mobile: z.string(), email: z.email() }),
  password: z.string().min(6).regex(/\d/),
  tags: z.array(z.string()).min(2).max(3),
  note: z.string().min(1).max(5),
  qty: z.number().min(1).max(9).multipleOf(2),
  website: z.url(),
  ref: z.uuid(),
  kind: z.enum(['A', 'B']),
  code: z.string().regex(/^[A-Z]+$/),
  mixed: z.union([z.string(), z.number()]),
});

describe('deriving a code from a failed rule', () => {
  it.each<[string, Record<string, unknown>, string, string]>([
    ['a missing value', { statusId: undefined }, 'ERR_STATUSID_REQUIRED', 'ERR_STATUSID_REQUIRED'],
    ['a missing nested value', { customer: {} }, 'ERR_CUSTOMER_MOBILE_REQUIRED', 'ERR_CUSTOMER_MOBILE_REQUIRED'],
    ['a value of the wrong kind', { statusId: 'open' }, 'ERR_STATUSID_INVALID_TYPE_NUMBER', 'ERR_STATUSID_INVALID_TYPE_NUMBER'],
    ['an empty text with a minimum of 1', { note: '' }, 'ERR_NOTE_REQUIRED', 'ERR_NOTE_REQUIRED'],
    ['a short password', { password: 'ab1' }, 'ERR_PASSWORD_MIN', 'ERR_PASSWORD_MIN'],
    ['a password of the wrong form', { password: 'abcdefg' }, 'ERR_WEAK_PASSWORD', 'ERR_WEAK_PASSWORD'],
    ['a short list', { tags: ['a'] }, 'ERR_TAGS_MIN_ITEMS', 'ERR_TAGS_MIN_ITEMS'],
    ['a small number', { qty: 0 }, 'ERR_QTY_MIN_VALUE', 'ERR_QTY_MIN_VALUE'],
    ['a long list', { tags: ['a', 'b', 'c', 'd'] }, 'ERR_TAGS_MAX_ITEMS', 'ERR_TAGS_INVALID'],
    ['a long text', { note: 'abcdef' }, 'ERR_NOTE_MAX_LENGTH', 'ERR_NOTE_INVALID'],
    ['a large number', { qty: 10 }, 'ERR_QTY_MAX_VALUE', 'ERR_QTY_INVALID'],
    ['a nested e-mail address', { customer: { mobile: '5145551234', email: 'nope' } }, 'ERR_INVALID_CUSTOMER_EMAIL', 'ERR_INVALID_CUSTOMER_EMAIL'],
    ['a uuid', { ref: 'abc' }, 'ERR_INVALID_REF', 'ERR_INVALID_REF'],
    ['a URL (full map only)', { website: 'not a url' }, 'ERR_INVALID_WEBSITE', 'ERR_WEBSITE_INVALID_STRING'],
    ['another text form', { code: 'abc' }, 'ERR_CODE_INVALID_STRING', 'ERR_CODE_INVALID_STRING'],
    ['a value outside an enumeration', { kind: 'C' }, 'ERR_KIND_INVALID_ENUM', 'ERR_KIND_INVALID'],
    ['a number that is not a multiple', { qty: 3 }, 'ERR_QTY_NOT_MULTIPLE', 'ERR_QTY_INVALID'],
    ['anything else', { mixed: true }, 'ERR_MIXED_INVALID', 'ERR_MIXED_INVALID'],
  ])('%s', (_name, fields, full, reduced) => {
    const schema = kinds.pick(Object.fromEntries(Object.keys(fields).map((k) => [k, true])) as never);
    expect(codes(schema, fields)[0]).toBe(full);
    expect(reducedCode(schema, fields)).toBe(reduced);
  });

  it('names a failure without a path UNKNOWN', () => {
    expect(codes(z.string(), undefined)).toEqual(['ERR_UNKNOWN_REQUIRED']);
  });

  it.each([
    ['ERR_STATUSID_REQUIRED', 'Status is required.', 'Le statut est obligatoire.'],
    ['ERR_STATUSID_INVALID_TYPE_NUMBER', 'Status is invalid.', 'Le statut est invalide.'],
    ['ERR_CUSTOMER_MOBILE_REQUIRED', 'Customer mobile number is required.', 'Le numéro de cellulaire du client est obligatoire.'],
    ['ERR_INVALID_CUSTOMER_EMAIL', 'Customer email address is invalid.', "L'adresse courriel du client est invalide."],
    ['ERR_MOBILE_INVALID_FORMAT', 'The mobile number must have 7 to 15 digits.', 'Le numéro de cellulaire doit compter de 7 à 15 chiffres.'],
    ['ERR_NOT_A_KNOWN_CODE', 'ERR_NOT_A_KNOWN_CODE', 'ERR_NOT_A_KNOWN_CODE'],
  ])('shows %s as its text in each language, or as the code', async (code, english, french) => {
    expect(errorCodeText(code)).toBe(english);
    await i18n.changeLanguage('fr');
    expect(errorCodeText(code)).toBe(french);
    await i18n.changeLanguage('en');
  });
});

describe('field rules', () => {
  const customer = { fullname: 'Alice', mobile: '(514) 555-1234', email: '' };
  const bracket = { costFrom: 100, markupPercent: 30 };

  it.each<[string, z.ZodType, unknown, string[]]>([
    ['a mobile typed with punctuation', customerSchema, customer, []],
    ['a mobile too short once cleaned', customerSchema, { ...customer, mobile: '555-12' }, ['ERR_MOBILE_INVALID_FORMAT']],
    ['a blank mobile', customerSchema, { ...customer, mobile: '' }, ['ERR_MOBILE_REQUIRED']],
    ['a customer e-mail of the wrong form', customerSchema, { ...customer, email: 'alice@' }, ['ERR_INVALID_EMAIL']],
    ['a customer without a name', customerSchema, { ...customer, fullname: '  ' }, ['ERR_FULLNAME_REQUIRED']],
    ['a bracket ending where it starts', pricingBracketSchema, { ...bracket, costTo: 100 }, ['ERR_COST_TO_MUST_EXCEED_COST_FROM']],
    ['an open-ended bracket', pricingBracketSchema, { ...bracket, costTo: null }, []],
    ['a bracket below zero', pricingBracketSchema, { costFrom: -1, markupPercent: -5 }, ['ERR_COST_FROM_INVALID', 'ERR_MARKUP_PERCENT_INVALID']],
    ['a matrix without brackets', pricingMatrixSchema, { brackets: [] }, ['ERR_BRACKETS_REQUIRED']],
    ['a mileage of a billion', vehicleSchema, { metric: { mileage_in: 1_000_000_000 } }, ['Mileage value is too large']],
    ['the largest mileage', vehicleSchema, { metric: { mileage_out: 999_999_999 } }, []],
    ['an entry with neither content nor name', entrySchema, { type: 'SERVICE', content: '', name: null }, ['Either content or name must be provided']],
    ['an entry with a name only', entrySchema, { type: 'PRODUCT', name: 'Oil filter' }, []],
    [
      'a template with an unnamed section and an empty one',
      inspectionTemplateSchema,
      { name: 'Safety', sections: [{ name: '', items: [{ label: 'Brakes', type: 'CHECK', order: 0 }] }, { name: 'Tyres', items: [] }] },
      ['ERR_SECTION_NAME_REQUIRED', 'ERR_SECTION_ITEMS_MIN_ONE'],
    ],
    ['a template without sections', inspectionTemplateSchema, { name: 'Safety', sections: [] }, ['ERR_SECTIONS_MIN_ONE']],
    ['a view without a name or page', savedViewSchema, { name: ' ', route: '' }, ['ERR_NAME_REQUIRED', 'ERR_ROUTE_REQUIRED']],
    ['a view name of 101 characters', savedViewSchema, { name: 'x'.repeat(101), route: '/customers' }, ['ERR_NAME_TOO_LONG']],
    ['a view page of 256 characters', savedViewSchema, { name: 'Long', route: `/${'x'.repeat(255)}` }, ['ERR_ROUTE_MAX_LENGTH']],
    [
      'a contract ending before it starts',
      contractSchema,
      { name: 'Fleet', customerUuid: '0190a0b2-1111-7000-8000-000000000001', startDate: '2026-03-01', endDate: '2026-02-28' },
      ['ERR_END_DATE_BEFORE_START'],
    ],
    ['a contract without customer or start', contractSchema, { name: 'Fleet', customerUuid: 'x' }, ['ERR_CUSTOMER_UUID_INVALID', 'ERR_START_DATE_REQUIRED']],
    [
      'a user with the account rules',
      userSchema,
      { fullname: 'Al', username: '1a', email: 'al@', password: 'abc' },
      ['ERR_USERNAME_LENGTH', 'ERR_USERNAME_START_WITH_NUMBER', 'ERR_INVALID_EMAIL', 'ERR_PASSWORD_MIN', 'ERR_PASSWORD_SPECIAL_CHAR', 'ERR_PASSWORD_NUMBER'],
    ],
  ])('%s', (_name, schema, data, expected) => expect(codes(schema, data)).toEqual(expected));

  it('fills the defaults and stores a serial number upper-case', () => {
    expect(check(savedViewSchema, { name: ' Overdue ', route: '/worksheets' })).toEqual({ name: 'Overdue', route: '/worksheets', params: {}, pinned: false, isShared: false });
    expect(check(vehicleSchema, { serialNumber: '1hgcm82633a004352' }).serialNumber).toBe('1HGCM82633A004352');
    expect(check(userSchema, { fullname: 'Al', username: 'al_b', email: 'al@b.co' }).permissionFlags).toBe('GUEST');
    expect(check(userSchema, { fullname: 'Al', username: 'al_b', email: 'Al.Bert@Gmail.com' }).email).toBe('albert@gmail.com');
  });
});
