// Text transformations a record can bind to its fields.

export type Formatter = (value: string) => string;

const digitsOf = (value: string): string => value.replace(/\D/g, '');

/** 514 · 514 555 · 514 555-1234 · +1 514 555-1234 (digits past the eleventh dropped). */
export function formatPhone(value: string): string {
  const d = digitsOf(value);
  if (d.length <= 3) return d;
  if (d.length <= 6) return `${d.slice(0, 3)} ${d.slice(3)}`;
  if (d.length <= 10) return `${d.slice(0, 3)} ${d.slice(3, 6)}-${d.slice(6)}`;
  return `+${d[0]} ${d.slice(1, 4)} ${d.slice(4, 7)}-${d.slice(7, 11)}`;
}

const CANADIAN_POSTCODE = /^[ABCEGHJKLMNPRSTVXY]\d[ABCEGHJKLMNPRSTVWXYZ]\d[ABCEGHJKLMNPRSTVWXYZ]\d$/;

/** Canadian codes as "H2X 1Y4", ZIP codes as "12345" or "12345-6789", anything else upper-case without spaces. */
export function formatPostcode(value: string): string {
  const cleaned = value.replace(/\s/g, '').toUpperCase();
  if (CANADIAN_POSTCODE.test(cleaned)) return `${cleaned.slice(0, 3)} ${cleaned.slice(3)}`;
  const d = digitsOf(cleaned);
  if (d.length === 5) return d;
  if (d.length === 9) return `${d.slice(0, 5)}-${d.slice(5)}`;
  return cleaned;
}

export const defaultFormatters = (): Record<string, Formatter> => ({
  uppercase: (value) => value.toUpperCase(),
  phone: formatPhone,
  postcode: formatPostcode,
});
