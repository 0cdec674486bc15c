const INVISIBLE = /[\u200B\u200C\u200D\uFEFF\u2060]/g;
const NON_PRINTABLE = /[^\x20-\x7E]/g;

/** A sign-in link's token without invisible characters, anything outside printable ASCII, or surrounding blanks. */
export function cleanToken(raw: string | null | undefined): string {
  return (raw ?? '').replace(INVISIBLE, '').replace(NON_PRINTABLE, '').trim();
}
