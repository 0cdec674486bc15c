// Field rules shared by several screens, as schemas. A rule that names a code fails with it;
// the others fail with a code derived from the field's path (see errorCodes.ts).
import { z } from 'zod';
import {
  AddressType, CustomerType, DEFAULT_ADDRESS_TYPE, DEFAULT_PAYMENT_STATUS, DEFAULT_PERMISSION_FLAGS, EntryType,
  EquipmentFieldPurpose, InspectionItemType, InspectionSeverity, PaymentMethod, PaymentStatus, PermissionFlags, RateType,
} from '../domain/enums';
import { emptyAddressTexts } from '../domain/address';
import { emailRule, isValidEmail, passwordRule, usernameRule } from '../account/rules';

/** A text that must hold something once trimmed; missing or blank fails with the code. */
const named = (code: string) => z.string({ error: code }).trim().min(1, code);

const optionalText = z.string().nullish();

/** A text checked by one of the account rules, each failed check reported with its code. */
const byRule = (rule: (value: string) => string[]) =>
  z.string().superRefine((value, ctx) => {
    for (const code of rule(value)) ctx.addIssue({ code: 'custom', message: code });
  });

/** An e-mail address, or nothing. */
const emailOrEmpty = z
  .string()
  .nullish()
  .superRefine((value, ctx) => {
    if (value && !isValidEmail(value)) ctx.addIssue({ code: 'invalid_format', format: 'email', input: value });
  });

export const addressSchema = z.object({
  name: optionalText,
  street_number: optionalText,
  address_line_1: optionalText,
  address_line_2: optionalText,
  city: optionalText,
  region: optionalText,
  postcode: optionalText,
  country: optionalText,
  type: z.enum(AddressType).default(DEFAULT_ADDRESS_TYPE),
});

/** A new address: every text empty, type BILLING. */
export const newAddress = () => ({ ...emptyAddressTexts(), type: DEFAULT_ADDRESS_TYPE });

const DECIMAL_TEXT = /^\d+(\.\d+)?$/;

export const accountPreferencesSchema = z.looseObject({
  invoiceStartNumber: z.number(),
  worksheetStartNumber: z.number(),
  language: z.string(),
  currency: z.string(),
  dateTime: z.object({ dateFormat: z.string(), timeFormat: z.string(), timezone: z.string() }),
  hourlyRates: z
    .object({ rateType: z.enum(RateType), valuePerUnit: z.string().regex(DECIMAL_TEXT, 'Must be a valid decimal number') })
    .optional(),
  legal: z
    .object({ registrationNumber: z.string().optional(), legalForm: z.string().optional(), shareCapital: z.string().optional(), registrationCity: z.string().optional() })
    .optional(),
  showCustomerTaxId: z.boolean().optional(),
});

/** The mobile number without "(", ")", "-", "+" and spaces. */
export const cleanMobile = (mobile: string): string => mobile.replace(/[()\-+\s]/g, '');

export const mobileRule = z
  .string()
  .min(1, { abort: true })
  .refine((mobile) => /^\d{7,15}$/.test(cleanMobile(mobile)), 'ERR_MOBILE_INVALID_FORMAT');

export const customerSchema = z.object({
  fullname: z.string().trim().min(1),
  mobile: mobileRule,
  email: emailOrEmpty,
  taxId: optionalText,
  type: z.enum(CustomerType).nullish(),
  address: addressSchema.optional(),
});

export const MAX_MILEAGE = 999_999_999;
const mileage = z.number().int().max(MAX_MILEAGE, 'Mileage value is too large').nullish();

export const vehicleSchema = z.object({
  serialNumber: z.string().toUpperCase().nullish(),
  metric: z
    .object({ license: optionalText, unit: optionalText, mileage_in: mileage, mileage_out: mileage, engineHours: z.number().int().nullish() })
    .optional(),
  fieldValues: z
    .array(
      z.object({
        equipmentFieldId: z.union([z.number(), z.string()]),
        value: z.union([z.string(), z.number()]).nullish(),
        purpose: z.enum(EquipmentFieldPurpose),
        name: z.string(),
      }),
    )
    .optional(),
});

export const entrySchema = z
  .object({ type: z.enum(EntryType), content: optionalText, name: optionalText })
  .superRefine((entry, ctx) => {
    if (!entry.content && !entry.name) ctx.addIssue({ code: 'custom', path: ['content'], message: 'Either content or name must be provided' });
  });

export const equipmentTypeSchema = z.object({
  name: named('ERR_NAME_REQUIRED'),
  fields: z
    .array(z.looseObject({ name: z.string(), purpose: z.enum(EquipmentFieldPurpose).optional() }), { error: 'ERR_FIELDS_MIN_ONE_REQUIRED' })
    .min(1, 'ERR_FIELDS_MIN_ONE_REQUIRED'),
});

const inspectionItemSchema = z.object({
  label: named('ERR_LABEL_REQUIRED'),
  type: z.enum(InspectionItemType),
  order: z.number().int().min(0),
  required: z.boolean().default(true),
  serviceId: z.number().int().positive().nullish(),
  options: z.object({ unit: optionalText, min: z.number().nullish(), max: z.number().nullish() }).nullish(),
});

export const inspectionTemplateSchema = z.object({
  name: named('ERR_NAME_REQUIRED'),
  frameworkCode: z.string().max(50).nullish(),
  sections: z
    .array(
      z.object({
        name: named('ERR_SECTION_NAME_REQUIRED'),
        items: z.array(inspectionItemSchema, { error: 'ERR_SECTION_ITEMS_MIN_ONE' }).min(1, 'ERR_SECTION_ITEMS_MIN_ONE'),
      }),
      { error: 'ERR_SECTIONS_MIN_ONE' },
    )
    .min(1, 'ERR_SECTIONS_MIN_ONE'),
});

export const startInspectionSchema = z.object({ templateUuid: z.uuid({ error: 'ERR_TEMPLATE_UUID_REQUIRED' }) });

export const inspectionAnswerSchema = z.object({
  sectionIndex: z.number().int().min(0),
  itemIndex: z.number().int().min(0),
  value: z.union([z.string(), z.boolean(), z.number()]).nullish(),
  severity: z.enum([...InspectionSeverity, '']).nullish(),
  notes: optionalText,
  mediaUuids: z.array(z.string()).optional(),
});

export const paymentSchema = z.object({
  amount: z.number().positive('ERR_AMOUNT_POSITIVE'),
  method: z.enum(PaymentMethod),
  status: z.enum(PaymentStatus).default(DEFAULT_PAYMENT_STATUS),
  reference: z.string().max(100).nullish(),
  attachmentUrl: z.url().nullish(),
});

export const voidSchema = z.object({ voidReason: named('ERR_VOID_REASON_REQUIRED') });

export const pricingBracketSchema = z
  .object({
    costFrom: z.number({ error: 'ERR_COST_FROM_INVALID' }).min(0, 'ERR_COST_FROM_INVALID'),
    costTo: z.number({ error: 'ERR_COST_TO_INVALID' }).min(0, 'ERR_COST_TO_INVALID').nullish(),
    markupPercent: z.number({ error: 'ERR_MARKUP_PERCENT_INVALID' }).min(0, 'ERR_MARKUP_PERCENT_INVALID'),
    sortOrder: z.number().int().default(0),
  })
  .superRefine((bracket, ctx) => {
    const { costFrom, costTo } = bracket;
    if (typeof costTo === 'number' && typeof costFrom === 'number' && costTo <= costFrom) {
      ctx.addIssue({ code: 'custom', path: ['costTo'], message: 'ERR_COST_TO_MUST_EXCEED_COST_FROM' });
    }
  });

export const pricingMatrixSchema = z.object({
  brackets: z.array(pricingBracketSchema, { error: 'ERR_BRACKETS_REQUIRED' }).min(1, 'ERR_BRACKETS_REQUIRED'),
});

export const priceSuggestionSchema = z.object({
  cost: z.number({ error: 'ERR_COST_REQUIRED' }).min(0, 'ERR_COST_REQUIRED'),
  categoryId: z.number().nullish(),
});

export const catalogueServiceSchema = z.object({
  name: z.string().trim().min(1),
  linkedProductIds: z.array(z.object({ productId: z.number(), defaultQuantity: z.number().int().min(1) })).optional(),
});

export const userSchema = z.object({
  fullname: z.string().trim().min(1),
  username: byRule(usernameRule),
  email: byRule((email) => emailRule(email).codes).transform((email) => emailRule(email).value),
  password: byRule(passwordRule).optional(),
  permissionFlags: z.enum(PermissionFlags).default(DEFAULT_PERMISSION_FLAGS),
});

export const savedViewSchema = z.object({
  name: z.string({ error: 'ERR_NAME_REQUIRED' }).trim().min(1, 'ERR_NAME_REQUIRED').max(100, 'ERR_NAME_TOO_LONG'),
  route: z.string({ error: 'ERR_ROUTE_REQUIRED' }).min(1, 'ERR_ROUTE_REQUIRED').max(255, 'ERR_ROUTE_MAX_LENGTH'),
  icon: z.string().max(50).nullish(),
  params: z.record(z.string(), z.unknown()).default({}),
  pinned: z.boolean().default(false),
  isShared: z.boolean().default(false),
});

export const viewOrderSchema = z.array(z.object({ uuid: z.uuid(), order: z.number().int().min(0) }));

const contractFields = z.object({
  name: z.string({ error: 'ERR_NAME_REQUIRED' }).trim().min(1, 'ERR_NAME_REQUIRED').max(255, 'ERR_NAME_REQUIRED'),
  reference: z.string().max(100).nullish(),
  customerUuid: z.uuid({ error: 'ERR_CUSTOMER_UUID_INVALID' }),
  startDate: z.string({ error: 'ERR_START_DATE_REQUIRED' }).min(1, 'ERR_START_DATE_REQUIRED'),
  endDate: z.string().nullish(),
  isActive: z.boolean().optional(),
  laborRate: z.number().positive().nullish(),
  discountPercent: z.number().min(0).max(100).nullish(),
  partsDiscountPercent: z.number().min(0).max(100).nullish(),
  paymentTermDays: z.number().int().min(0).max(365).default(30),
  creditLimit: z.number().positive().nullish(),
  autoRenew: z.boolean().default(false),
  renewalReminderDays: z.number().int().min(1).max(365).default(30),
  notes: optionalText,
});

/** Dates are "YYYY-MM-DD": their text order is their calendar order. */
const endNotBeforeStart = (contract: { startDate?: string; endDate?: string | null }, ctx: z.RefinementCtx) => {
  if (contract.startDate && contract.endDate && contract.endDate < contract.startDate) {
    ctx.addIssue({ code: 'custom', path: ['endDate'], message: 'ERR_END_DATE_BEFORE_START' });
  }
};

export const contractSchema = contractFields.superRefine(endNotBeforeStart);
/** An update: every field optional, with the same bounds. */
export const contractUpdateSchema = contractFields.partial().superRefine(endNotBeforeStart);

export const workorderUuidSchema = z.uuid({ error: 'Invalid workorder UUID' });
export const workorderBatchSchema = z.array(workorderUuidSchema).min(1, 'At least one workorder UUID must be provided');
