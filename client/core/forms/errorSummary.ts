import { errorCodeText, resolveErrorMessage } from '../api/errorMessage';
import { hasTranslation, t } from '../i18n/i18n';
import type { ValidationIssue } from '../api/errorTypes';

export interface ErrorSummary {
  type: string;
  /** True for a list of failures, shown as bullets. */
  list: boolean;
  lines: string[];
}

const issueText = (issue: ValidationIssue | { message?: string }) => errorCodeText(String(issue.message ?? ''));

/** What the form error summary shows for a failure: a heading from its type and one line per issue. */
export function summariseError(error: unknown): ErrorSummary {
  if (Array.isArray(error)) {
    return { type: 'VALIDATION', list: true, lines: error.map((e) => issueText(e as ValidationIssue)) };
  }
  const e = error as { type?: string; message?: string; code?: string; issues?: unknown[]; details?: unknown };
  const type = e?.type ?? (Array.isArray(e?.issues) ? 'VALIDATION' : 'UNKNOWN');
  const issues = Array.isArray(e?.issues) ? e.issues : Array.isArray(e?.details) && e.details.length ? e.details : null;
  if (issues) return { type, list: true, lines: issues.map((i) => issueText(i as ValidationIssue)) };
  return { type, list: false, lines: [e?.message ? errorCodeText(e.message) : resolveErrorMessage(e ?? {})] };
}

/** The summary's heading: the text of the failure's type, or the general one for a type without a text. */
export function errorHeading(type: string): string {
  const key = `error.type.${type}`;
  return hasTranslation(key) ? t(key) : t('error.type.UNKNOWN');
}
