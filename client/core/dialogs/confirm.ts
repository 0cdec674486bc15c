import { askYesNo } from '../platform';
import { t } from '../i18n/i18n';

/** Asks before a destructive action (question: a translation key); nothing should be sent unless it answers true. */
export const confirmAction = (questionKey: string, options?: Record<string, unknown>): Promise<boolean> =>
  askYesNo(t(questionKey, options));
