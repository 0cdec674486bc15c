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
});
