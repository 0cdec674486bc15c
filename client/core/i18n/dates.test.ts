import { describe, expect, it } from 'vitest';
import { formatDateTime, formatTime, gmtOffset, localToUtc, timeZoneOptions, utcToLocal } from './dates';

const paris = { dateFormat: 'DD/MM/YYYY', timeFormat: 'HH:mm', timezone: 'Europe/Paris' };

describe('date helpers', () => {
  it.each([
    ['2026-01-15T12:00:00Z', '13:00'],
    ['2026-07-15T12:00:00Z', '14:00'],
  ])('shows %s in Paris as %s', (instant, time) => expect(formatTime(instant, paris)).toBe(time));

  it('writes half past two in the afternoon in the 12h format', () => {
    expect(formatDateTime('2026-03-02T14:30:00Z', { dateFormat: 'MM/DD/YYYY', timeFormat: 'hh:mm A', timezone: 'UTC' })).toBe('03/02/2026 02:30 PM');
  });

  it('converts local dates and times to and from UTC', () => {
    expect(localToUtc('2026-07-01', '09:15', 'America/Toronto')).toBe('2026-07-01T13:15:00.000Z');
    expect(utcToLocal('2026-07-01T02:00:00Z', 'America/Toronto')).toEqual({ date: '2026-06-30', time: '22:00' });
  });

  it('labels time zones with their offset and sorts them by label', () => {
    const at = new Date('2026-01-15T00:00:00Z');
    expect(gmtOffset('America/Toronto', at)).toBe('GMT-05:00');
    expect(gmtOffset('Asia/Kolkata', at)).toBe('GMT+05:30');
    const options = timeZoneOptions(at);
    expect(options.find((o) => o.value === 'America/New_York')?.label).toBe('(GMT-05:00) America/New York');
    expect(options.map((o) => o.label)).toEqual([...options.map((o) => o.label)].sort());
  });

  it.each([
    ['Kolkata', 'Asia/Kolkata', '(GMT+05:30) Asia/Kolkata'],
    ['Kyiv', 'Europe/Kyiv', '(GMT+02:00) Europe/Kyiv'],
    ['UTC', 'UTC', '(GMT+00:00) UTC'],
    ['Ho Chi Minh', 'Asia/Ho_Chi_Minh', '(GMT+07:00) Asia/Ho Chi Minh'],
  ])('finds "%s" in the zone list, under its current name', (typed, value, label) => {
    const options = timeZoneOptions(new Date('2026-01-15T00:00:00Z'));
    expect(options.filter((o) => o.label.includes(typed))).toContainEqual({ value, label });
    expect(options.some((o) => /Calcutta|Kiev|Saigon/.test(o.value))).toBe(false);
  });

  // One instant in every zone and format a workspace can choose: what each screen shows.
  it.each([
    ['2026-01-15T23:30:00Z', 'America/Toronto', 'MM/DD/YYYY', 'hh:mm A', '01/15/2026 06:30 PM'],
    ['2026-01-15T23:30:00Z', 'Europe/Paris', 'DD/MM/YYYY', 'HH:mm', '16/01/2026 00:30'],
    ['2026-07-15T23:30:00Z', 'Europe/Paris', 'DD/MM/YYYY', 'HH:mm', '16/07/2026 01:30'],
    ['2026-01-15T23:30:00Z', 'Asia/Kolkata', 'YYYY-MM-DD', 'HH:mm', '2026-01-16 05:00'],
    ['2026-01-15T23:30:00Z', 'Asia/Calcutta', 'YYYY-MM-DD', 'HH:mm', '2026-01-16 05:00'],
    ['2026-01-15T23:30:00Z', 'Europe/Kyiv', 'DD/MM/YYYY', 'HH:mm', '16/01/2026 01:30'],
    ['2026-01-15T23:30:00Z', 'UTC', 'YYYY-MM-DD', 'hh:mm A', '2026-01-15 11:30 PM'],
    ['2026-03-08T07:30:00Z', 'America/Vancouver', 'YYYY-MM-DD', 'HH:mm', '2026-03-07 23:30'],
    ['2026-03-08T10:30:00Z', 'America/Vancouver', 'YYYY-MM-DD', 'HH:mm', '2026-03-08 03:30'],
  ])('shows %s in %s (%s %s) as %s', (instant, timezone, dateFormat, timeFormat, shown) =>
    expect(formatDateTime(instant, { dateFormat, timeFormat, timezone })).toBe(shown),
  );
});
