import type { z } from 'zod';
import { FerrovexError } from '../api/FerrovexError';
import type { ValidationIssue } from '../api/errorTypes';
import { fullErrorMap } from './errorCodes';

/** The issues of a failed parse as {field (dotted path), message (the code)}. */
export const validationIssues = (error: z.ZodError): ValidationIssue[] =>
  error.issues.map((issue) => ({ field: issue.path.map(String).join('.'), message: issue.message }));

/**
 * Checks data against a field rule before it is sent: resolves with the parsed value, or throws a
 * VALIDATION error whose message is the first code and whose details list every failed rule.
 */
export function check<S extends z.ZodType>(schema: S, data: unknown): z.output<S> {
  const result = schema.safeParse(data, { error: fullErrorMap });
  if (result.success) return result.data;
  const details = validationIssues(result.error);
  throw new FerrovexError(details[0].message, 'VALIDATION', 'CLIENT', details);
}
