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

/**
 * The names the platform's list may still give in their old spelling, and the name people know today
 * (the time-zone database renamed them; both name the same zone).
 */
export const RENAMED_ZONES: Readonly<Record<string, string>> = {
  'Asia/Calcutta': 'Asia/Kolkata',
  'Europe/Kiev': 'Europe/Kyiv',
  'Asia/Saigon': 'Asia/Ho_Chi_Minh',
  'Asia/Katmandu': 'Asia/Kathmandu',
  'Asia/Rangoon': 'Asia/Yangon',
  'Atlantic/Faeroe': 'Atlantic/Faroe',
  'America/Godthab': 'America/Nuuk',
  'Pacific/Enderbury': 'Pacific/Kanton',
  'Pacific/Truk': 'Pacific/Chuuk',
  'Pacific/Ponape': 'Pacific/Pohnpei',
  'America/Buenos_Aires': 'America/Argentina/Buenos_Aires',
  'America/Catamarca': 'America/Argentina/Catamarca',
  'America/Cordoba': 'America/Argentina/Cordoba',
  'America/Jujuy': 'America/Argentina/Jujuy',
  'America/Mendoza': 'America/Argentina/Mendoza',
  'America/Indianapolis': 'America/Indiana/Indianapolis',
  'America/Louisville': 'America/Kentucky/Louisville',
};

/** Every time zone the platform knows under its current name, and UTC, labelled "(GMT±hh:mm) Name" and sorted by label. */
export function timeZoneOptions(at: Date = new Date()): TimeZoneOption[] {
  const known: string[] = typeof Intl.supportedValuesOf === 'function' ? Intl.supportedValuesOf('timeZone') : [deviceTimeZone()];
  const zones = new Set(['UTC', ...known.map((zone) => RENAMED_ZONES[zone] ?? zone)]);
  return [...zones].map((value) => timeZoneOption(value, at)).sort((a, b) => (a.label < b.label ? -1 : a.label > b.label ? 1 : 0));
}
