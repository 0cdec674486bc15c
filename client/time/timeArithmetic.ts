// The arithmetic of time logs: the time text ("1h30m", "45m", "1.5"), the running clock's text, and
// keeping a log's start, end and duration consistent. Durations are decimal hours.

/** The hours a time text stands for, or null when it starts with no number (the text is then ignored). */
export function readTimeText(text: string): number | null {
  const s = text.toLowerCase().replace(/\s+/g, '');
  const num = (v: string | undefined) => (v ? Number(v) : 0);
  const both = /^(\d*\.?\d*)h(\d*\.?\d*)m$/.exec(s);
  if (both && (both[1] || both[2])) return num(both[1]) + num(both[2]) / 60;
  const hours = /^(\d*\.?\d+|\d+\.)h$/.exec(s);
  if (hours) return Number(hours[1]);
  const minutes = /^(\d*\.?\d+|\d+\.)m$/.exec(s);
  if (minutes) return Number(minutes[1]) / 60;
  const leading = /^\d*\.?\d+|^\d+\.?/.exec(s);
  return leading ? Number(leading[0]) : null;
}

/** The time text of a duration: 1.5 → 1h30m, 0.25 → 15m, 2 → 2h (minutes rounded, never carried: 1.999 → 1h60m). */
export function writeTimeText(duration: number): string {
  const h = Math.floor(duration);
  const m = Math.round((duration - h) * 60);
  if (h === 0) return `${m}m`;
  if (m === 0) return `${h}h`;
  return `${h}h${m}m`;
}

/** The running clock's text for whole seconds: 1h05 with hours, else 42m. */
export function runningText(seconds: number): string {
  const minutes = Math.floor(Math.max(0, seconds) / 60);
  const hours = Math.floor(minutes / 60);
  return hours ? `${hours}h${String(minutes % 60).padStart(2, '0')}` : `${minutes}m`;
}

/** Whole seconds from an instant to now. */
export const elapsedSeconds = (startTime: string | null | undefined, now: number): number => {
  const start = startTime ? Date.parse(startTime) : NaN;
  return Number.isNaN(start) ? 0 : Math.max(0, Math.floor((now - start) / 1000));
};

/** Rounded to two decimals, halves up (the client's rounding of figures). */
export const round2 = (x: number): number => Math.round(x * 100) / 100;

const HOUR = 3_600_000;
const DAY = 24 * HOUR;

export interface LogTimes {
  startTime: string | null;
  endTime: string | null;
  duration: number;
}

/**
 * A duration applied to a log: with no times the log starts at `now`, with a start the end follows,
 * with only an end the start precedes it; zero or less with a start clears the end.
 */
export function applyDuration(log: LogTimes, d: number, now: string): LogTimes {
  const iso = (ms: number) => new Date(ms).toISOString();
  if (d > 0) {
    if (!log.startTime && !log.endTime) return { startTime: now, endTime: iso(Date.parse(now) + d * HOUR), duration: d };
    if (log.startTime) return { ...log, endTime: iso(Date.parse(log.startTime) + d * HOUR), duration: d };
    return { ...log, startTime: iso(Date.parse(log.endTime!) - d * HOUR), duration: d };
  }
  if (log.startTime) return { ...log, endTime: null, duration: d };
  return { ...log, duration: d };
}

/**
 * Start and end both set: the duration between them, rounded to two decimals; an end before the
 * start is taken as the next day (22:00 to 01:00 is 3 hours).
 */
export function applyTimes(log: LogTimes): LogTimes {
  if (!log.startTime || !log.endTime) return log;
  const start = Date.parse(log.startTime);
  let end = Date.parse(log.endTime);
  let endTime = log.endTime;
  if (end < start) {
    end += DAY;
    endTime = new Date(end).toISOString();
  }
  return { startTime: log.startTime, endTime, duration: round2((end - start) / HOUR) };
}

/** The day a time falls on, told against today in the zone: "Today, Monday, March 4", "Tomorrow, ...", else the day alone. */
export function dayHint(instant: string | null | undefined, tz: string, now: Date, locale = 'en-US'): string {
  if (!instant) return '';
  const day = (d: Date | string) => new Intl.DateTimeFormat('en-CA', { timeZone: tz, year: 'numeric', month: '2-digit', day: '2-digit' }).format(new Date(d));
  const words = new Intl.DateTimeFormat(locale, { timeZone: tz, weekday: 'long', month: 'long', day: 'numeric' }).format(new Date(instant));
  const that = day(instant);
  const today = day(now);
  if (that === today) return `Today, ${words}`;
  if (that > today) return `Tomorrow, ${words}`;
  return words;
}
