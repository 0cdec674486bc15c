import { MAX_MILEAGE } from '../../core/rules/fieldRules';

/** A typed mileage read: its whole number (null when nothing was typed), or the code of its refusal. */
export type MileageReading = { value: number | null; error: null } | { value: null; error: string };

/**
 * Mileage is a whole number of at most 999 999 999; grouping spaces ("120 000") are allowed. The
 * codes are the server's, so the field and the server refuse the same way.
 */
export function readMileage(typed: string | number | null | undefined): MileageReading {
  const text = typed === null || typed === undefined ? '' : String(typed).replace(/[\s\u00a0\u202f]/g, '');
  if (text === '') return { value: null, error: null };
  if (/^-\d+$/.test(text)) return { value: null, error: 'ERR_MILEAGE_MIN_VALUE' };
  if (!/^\d+$/.test(text)) return { value: null, error: 'ERR_MILEAGE_INVALID_TYPE_NUMBER' };
  const value = Number(text);
  if (value > MAX_MILEAGE) return { value: null, error: 'Mileage value is too large' };
  return { value, error: null };
}
