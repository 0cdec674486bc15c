// What a filter chip says: the field, the operator and the value in words.
import { hasTranslation, t } from '../i18n/i18n';
import { formatDate, type DateTimePrefs } from '../i18n/dates';
import type { FilterCondition } from '../api/listQuery';
import { categoryName, customerNames, CUSTOMER_LOADING, userName } from './chipLookups';

export interface FilterChip {
  field: string;
  label: string;
  operator: string;
  value: string;
}

const FIELD_LABELS: Record<string, string> = {
  userUuid: 'label.technician',
  startTime: 'label.period',
  workorderUuid: 'timesheet.filter.workorder',
};

export const fieldLabel = (field: string): string => t(FIELD_LABELS[field] ?? `label.${field}`);

const DATE_ONLY = /^\d{4}-\d{2}-\d{2}$/;

function dateText(value: unknown, prefs: DateTimePrefs): string {
  const text = String(value);
  // A date-only value is a calendar date: it is not moved into the workspace time zone.
  if (DATE_ONLY.test(text)) return formatDate(`${text}T12:00:00Z`, { ...prefs, timezone: 'UTC' });
  return formatDate(value as string, prefs);
}

/** The value of a condition in words; params are the page's URL parameters. */
export function chipValue(condition: FilterCondition, params: Record<string, string>, prefs: DateTimePrefs): string {
  const { field, value } = condition;
  const list = [value].flat() as unknown[];
  switch (field) {
    case 'workorderUuid':
      return params.worksheetId ? `#${params.worksheetId}` : String(value).slice(0, 8);
    case 'technician':
    case 'userUuid':
      return list.map((uuid) => userName(String(uuid), t('error.User not found'))).join(', ');
    case 'customer':
      return list.map((uuid) => customerNames.get(String(uuid)) ?? CUSTOMER_LOADING).join(', ');
    case 'category':
      return list.map(categoryName).join(', ');
    case 'status':
      return list.join(', ');
  }
  if ((field === 'issuedAt' || field === 'startTime') && list.length === 2) return list.map((d) => dateText(d, prefs)).join(' et ');
  if (Array.isArray(value)) return list.map((v) => (hasTranslation(`label.${v}`) ? t(`label.${v}`) : String(v))).join(', ');
  return String(value);
}

export const chipOf = (condition: FilterCondition, params: Record<string, string>, prefs: DateTimePrefs): FilterChip => ({
  field: condition.field,
  label: fieldLabel(condition.field),
  operator: t(`operator.${condition.operator}`),
  value: chipValue(condition, params, prefs),
});
