// Labour-time standards as the screens show and send them: stored in whole minutes, edited in hours.
import type { LaborTimeRecord } from './serviceService';

export const minutesToHours = (minutes: number): number => Math.round((minutes / 60) * 100) / 100;
export const hoursToMinutes = (hours: number): number => Math.round(hours * 60);

/** 90 → 1h30, 45 → 45min, 120 → 2h. */
export function durationText(minutes: number): string {
  const h = Math.floor(minutes / 60);
  const r = minutes % 60;
  if (h === 0) return `${r}min`;
  if (r === 0) return `${h}h`;
  return `${h}h${String(r).padStart(2, '0')}`;
}

const present = (v: number | null | undefined): v is number => v !== null && v !== undefined;

/** The minimum and maximum under the standard ("—" for a missing one); empty when neither exists. */
export function boundsText(min: number | null | undefined, max: number | null | undefined): string {
  if (!present(min) && !present(max)) return '';
  return `${present(min) ? durationText(min) : '—'} – ${present(max) ? durationText(max) : '—'}`;
}

/** The vehicle scope under the service's name: make, model, (first–last year), • equipment type. */
export function scopeText(s: Pick<LaborTimeRecord, 'make' | 'model' | 'yearStart' | 'yearEnd' | 'equipmentType'>): string {
  const parts = [s.make?.name, s.model?.name].filter(Boolean) as string[];
  if (present(s.yearStart) || present(s.yearEnd)) parts.push(`(${s.yearStart ?? '?'}–${s.yearEnd ?? '?'})`);
  if (s.equipmentType?.name) parts.push(`• ${s.equipmentType.name}`);
  return parts.join(' ');
}

export const confidencePercent = (confidence: unknown): number => Math.round(Number(confidence ?? 0) * 100) || 0;

/** The form of the editor, durations in hours (text as typed, or numbers). */
export interface LaborTimeForm {
  id?: number;
  serviceId: number | null;
  standardHours: number | string | null;
  minHours: number | string | null;
  maxHours: number | string | null;
}

const hoursOf = (v: number | string | null): number => {
  const n = typeof v === 'number' ? v : Number(String(v ?? '').replace(',', '.'));
  return Number.isFinite(n) ? n : 0;
};

export function formOf(record: LaborTimeRecord | null | undefined): LaborTimeForm {
  const hours = (m: number | null | undefined) => (present(m) && m > 0 ? minutesToHours(m) : null);
  return { id: record?.id, serviceId: record?.serviceId ?? null, standardHours: hours(record?.standardMinutes), minHours: hours(record?.minMinutes), maxHours: hours(record?.maxMinutes) };
}

/** The codes that stop a save before anything is sent. */
export function formErrors(form: LaborTimeForm): string[] {
  return [...(form.serviceId ? [] : ['ERR_SERVICE_REQUIRED']), ...(hoursOf(form.standardHours) > 0 ? [] : ['ERR_STANDARD_TIME_REQUIRED'])];
}

/** What create (with the service and the source) and update send; empty or zero bounds are null. */
export function laborTimeBody(form: LaborTimeForm): Record<string, unknown> {
  const bound = (v: number | string | null) => (hoursToMinutes(hoursOf(v)) > 0 ? hoursToMinutes(hoursOf(v)) : null);
  const figures = { standardMinutes: hoursToMinutes(hoursOf(form.standardHours)), minMinutes: bound(form.minHours), maxMinutes: bound(form.maxHours) };
  return form.id === undefined ? { serviceId: form.serviceId, ...figures, source: 'MANUAL' } : figures;
}
