import { hasTranslation, t } from '../i18n/i18n';

interface ErrorLike {
  message?: string;
  code?: string;
  type?: string;
}

/** The text shown for an error: its translation when there is one, else the message or a sentence from its type. */
export function resolveErrorMessage(error: ErrorLike): string {
  const message = error.message ?? '';
  const type = error.type ?? 'UNKNOWN';
  const candidates = [
    message.startsWith('ERR_') ? `error.${message}` : null,
    `error.${message || error.code || type}`,
    error.code ? `error.${error.code}` : null,
    `error.${type}`,
    `error.type.${type}`,
  ];
  for (const key of candidates) if (key && hasTranslation(key)) return t(key);
  return message || `An ${type.toLowerCase()} error occurred`;
}

/** The text of one error code: its "error." translation, or the code itself. */
export const errorCodeText = (code: string): string => (hasTranslation(`error.${code}`) ? t(`error.${code}`) : code);
