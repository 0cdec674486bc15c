// How phone numbers are shown, dialled and read back from the server. Numbers are stored as entered;
// these only change how they look.

const digitsOf = (value: string): string => value.replace(/\D/g, '');

/** Nine national digits of a French number as "+33 X XX XX XX XX". */
const french = (nine: string): string => `+33 ${nine[0]} ${nine.slice(1, 3)} ${nine.slice(3, 5)} ${nine.slice(5, 7)} ${nine.slice(7, 9)}`;

/** Ten North American digits as "(AAA) BBB-CCCC". */
const northAmerican = (ten: string): string => `(${ten.slice(0, 3)}) ${ten.slice(3, 6)}-${ten.slice(6)}`;

const groupsOfThree = (digits: string): string => digits.match(/.{1,3}/g)?.join(' ') ?? '';

/** The number as lists and `PhoneDisplay` show it; a number no rule knows is shown as entered. */
export function formatPhoneDisplay(value: string | null | undefined): string {
  if (!value) return '';
  const c = value.replace(/[^\d+]/g, '');
  const d = digitsOf(c);
  if (c.startsWith('+1') && d.length === 11) return `+1 ${d.slice(1, 4)}-${d.slice(4, 7)}-${d.slice(7)}`;
  if (c.startsWith('+33') && d.length === 11) return french(d.slice(2));
  if (/^\+59[046]/.test(c) && d.length === 12) return `+${d.slice(0, 3)} ${d.slice(3, 6)} ${d.slice(6, 8)} ${d.slice(8, 10)} ${d.slice(10)}`;
  if (c.startsWith('+44') && d.length >= 11) return `+44 ${d.slice(2, 4)} ${d.slice(4, 8)} ${d.slice(8)}`;
  if (c.startsWith('+') && d.length >= 8) {
    const code = Math.min(3, d.length - 6);
    return `+${d.slice(0, code)} ${groupsOfThree(d.slice(code))}`;
  }
  if (d.length === 10 && d.startsWith('0')) return french(d.slice(1));
  if (d.length === 10) return northAmerican(d);
  if (d.length === 11 && d.startsWith('1')) return `+1 ${northAmerican(d.slice(1))}`;
  return value;
}

/** The number for a `tel:` link: digits and "+" only. */
export const phoneDial = (value: string | null | undefined): string => (value ? value.replace(/[^\d+]/g, '') : '');

/** The number as the customer requests hand it to the views. */
export function formatPhoneService(value: string | null | undefined): string {
  if (!value) return value ?? '';
  const d = digitsOf(value);
  if (d.length === 11 && d.startsWith('33')) return french(d.slice(2));
  if (d.length <= 3) return d;
  if (d.length <= 6) return `(${d.slice(0, 3)}) ${d.slice(3)}`;
  if (d.length <= 10) return `(${d.slice(0, 3)}) ${d.slice(3, 6)}-${d.slice(6)}`;
  if (d.length === 11 && d.startsWith('1')) return `+1 ${northAmerican(d.slice(1))}`;
  return value;
}
