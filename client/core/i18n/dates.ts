import dayjs from 'dayjs';
import utc from 'dayjs/plugin/utc';
import timezone from 'dayjs/plugin/timezone';

dayjs.extend(utc);
dayjs.extend(timezone);

export type DateFormat = 'MM/DD/YYYY' | 'DD/MM/YYYY' | 'YYYY-MM-DD';
export type TimeFormat = 'HH:mm' | 'hh:mm A';
export const DATE_FORMATS: DateFormat[] = ['MM/DD/YYYY', 'DD/MM/YYYY', 'YYYY-MM-DD'];
export const TIME_FORMATS: TimeFormat[] = ['HH:mm', 'hh:mm A'];

export interface DateTimePrefs {
  dateFormat: string;
  timeFormat: string;
  timezone: string;
}

type Instant = string | number | Date;

const inZone = (instant: Instant, tz: string) => dayjs(instant).tz(tz);

export const formatDateTime = (instant: Instant, p: DateTimePrefs): string =>
  inZone(instant, p.timezone).format(`${p.dateFormat} ${p.timeFormat}`);
export const formatDate = (instant: Instant, p: DateTimePrefs): string => inZone(instant, p.timezone).format(p.dateFormat);
export const formatTime = (instant: Instant, p: DateTimePrefs): string => inZone(instant, p.timezone).format(p.timeFormat);

/** A local date ("YYYY-MM-DD") and time ("HH:mm") in a time zone, as an ISO 8601 UTC instant. */
export const localToUtc = (date: string, time: string, tz: string): string => dayjs.tz(`${date} ${time}`, 'YYYY-MM-DD HH:mm', tz).utc().toISOString();

export function utcToLocal(instant: Instant, tz: string): { date: string; time: string } {
  const local = inZone(instant, tz);
  return { date: local.format('YYYY-MM-DD'), time: local.format('HH:mm') };
}

export function nowIn(tz: string): { date: string; time: string; isoString: string } {
  const now = new Date();
  return { ...utcToLocal(now, tz), isoString: now.toISOString() };
}

/** The device's time zone, or Toronto's when it cannot be read. */
export function deviceTimeZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || 'America/Toronto';
  } catch {
    return 'America/Toronto';
  }
}

/** "GMT-05:00" for a zone at an instant. */
export function gmtOffset(tz: string, at: Date = new Date()): string {
  const name = new Intl.DateTimeFormat('en-US', { timeZone: tz, timeZoneName: 'longOffset' })
    .formatToParts(at)
    .find((p) => p.type === 'timeZoneName')?.value;
  return !name || name === 'GMT' ? 'GMT+00:00' : name;
}

export interface TimeZoneOption {
  value: string;
  label: string;
}

export const timeZoneOption = (value: string, at: Date = new Date()): TimeZoneOption => ({
  value,
  label: `(${gmtOffset(value, at)}) ${value.replace(/_/g, ' ')}`,
});

/** Every time zone the platform knows, labelled "(GMT±hh:mm) Name" and sorted by label. */
export function timeZoneOptions(at: Date = new Date()): TimeZoneOption[] {
  const zones: string[] = typeof Intl.supportedValuesOf === 'function' ? Intl.supportedValuesOf('timeZone') : [deviceTimeZone()];
  return zones.map((value) => timeZoneOption(value, at)).sort((a, b) => (a.label < b.label ? -1 : a.label > b.label ? 1 : 0));
}
