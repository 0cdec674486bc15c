/**
 * The user name proposed for a full name: the first letter of every word but the last, then the last
 * word, lower case and without accents. Anything but the letters a–z and À–ÿ separates words.
 */
export function proposeUsername(fullname: string): string {
  const words = fullname
    .toLowerCase()
    .split(/[^a-zà-ÿ]+/)
    .filter(Boolean);
  if (!words.length) return '';
  const last = words.at(-1)!;
  const name = words.length === 1 ? last : words.slice(0, -1).map((w) => w[0]).join('') + last;
  return name.normalize('NFD').replace(/[\u0300-\u036f]/g, '');
}
