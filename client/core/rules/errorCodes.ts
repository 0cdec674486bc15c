// Error codes for failed field rules that carry no code of their own.
// The code is built from the failing field's path and the kind of failure, so that
// customer.mobile missing reads "ERR_CUSTOMER_MOBILE_REQUIRED" and has a text of its own.
import { z } from 'zod';

type Issue = z.core.$ZodRawIssue;

const UUID_FORMATS = ['uuid', 'guid'];

/** The failing field's path joined with "_" and upper-cased ("UNKNOWN" without a path). */
const pathCode = (path: PropertyKey[] | undefined): string => (path?.length ? path.map(String).join('_').toUpperCase() : 'UNKNOWN');

const isMissing = (value: unknown): boolean => value === undefined || value === null;

function minCode(issue: Issue & { code: 'too_small' }, p: string): string {
  if (issue.origin === 'array' || issue.origin === 'set') return `ERR_${p}_MIN_ITEMS`;
  if (issue.origin === 'string') return p === 'PASSWORD' ? 'ERR_PASSWORD_MIN' : `ERR_${p}_MIN_LENGTH`;
  if (issue.origin === 'number' || issue.origin === 'int' || issue.origin === 'bigint') return `ERR_${p}_MIN_VALUE`;
  return `ERR_${p}_MIN`;
}

function maxCode(issue: Issue & { code: 'too_big' }, p: string): string {
  if (issue.origin === 'array' || issue.origin === 'set') return `ERR_${p}_MAX_ITEMS`;
  if (issue.origin === 'string') return `ERR_${p}_MAX_LENGTH`;
  if (issue.origin === 'number' || issue.origin === 'int' || issue.origin === 'bigint') return `ERR_${p}_MAX_VALUE`;
  return `ERR_${p}_MAX`;
}

/**
 * The code of a failed rule. The full derivation names every kind of failure; the reduced one
 * (full = false) keeps the required, type, minimum and form codes and calls everything else "_INVALID".
 */
export function deriveCode(issue: Issue, full: boolean): string {
  const p = pathCode(issue.path);
  if (issue.code !== 'custom' && isMissing(issue.input)) return `ERR_${p}_REQUIRED`;
  switch (issue.code) {
    case 'invalid_type':
      return `ERR_${p}_INVALID_TYPE_${String(issue.expected).toUpperCase()}`;
    case 'too_small':
      if (issue.origin === 'string' && Number(issue.minimum) === 1) return `ERR_${p}_REQUIRED`;
      return minCode(issue, p);
    case 'too_big':
      return full ? maxCode(issue, p) : `ERR_${p}_INVALID`;
    case 'invalid_format': {
      const forms = full ? [...UUID_FORMATS, 'email', 'url'] : [...UUID_FORMATS, 'email'];
      if (forms.includes(issue.format)) return `ERR_INVALID_${p}`;
      return p === 'PASSWORD' ? 'ERR_WEAK_PASSWORD' : `ERR_${p}_INVALID_STRING`;
    }
    case 'invalid_value':
      return full ? `ERR_${p}_INVALID_ENUM` : `ERR_${p}_INVALID`;
    case 'not_multiple_of':
      return full ? `ERR_${p}_NOT_MULTIPLE` : `ERR_${p}_INVALID`;
    default:
      return `ERR_${p}_INVALID`;
  }
}

/** The full derivation: used by every check the API client runs. */
export const fullErrorMap: z.core.$ZodErrorMap = (issue) => deriveCode(issue, true);

/** The reduced derivation: the default for validations that name no map of their own. */
export const defaultErrorMap: z.core.$ZodErrorMap = (issue) => deriveCode(issue, false);

export function installDefaultErrorMap(): void {
  z.config({ customError: defaultErrorMap });
}
