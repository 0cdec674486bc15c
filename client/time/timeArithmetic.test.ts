import { describe, expect, it } from 'vitest';
import { applyDuration, applyTimes, elapsedSeconds, readTimeText, runningText, writeTimeText } from './timeArithmetic';

describe('the time text', () => {
  it.each([
    ['1h30m', 1.5],
    ['.5h15m', 0.75],
    ['1h', 1],
    ['h30m', 0.5],
    ['1.5h', 1.5],
    ['30m', 0.5],
    ['45M', 0.75],
    [' 1 h 30 m ', 1.5],
    ['1.5', 1.5],
    ['2 hours', 2],
    ['abc', null],
    ['', null],
  ])('reads %j as %s', (text, hours) => {
    const value = readTimeText(text);
    if (hours === null) expect(value).toBeNull();
    else expect(value).toBeCloseTo(hours, 10);
  });

  it.each([
    [1.5, '1h30m'],
    [0.25, '15m'],
    [2, '2h'],
    [1.999, '1h60m'],
    [0, '0m'],
    [3.75, '3h45m'],
  ])('writes %s as %s', (duration, text) => expect(writeTimeText(duration)).toBe(text));
});

describe('the running clock', () => {
  it.each([
    [65 * 60, '1h05'],
    [59 * 60 + 59, '59m'],
    [0, '0m'],
    [10 * 3600 + 42 * 60 + 5, '10h42'],
  ])('shows %s seconds as %s', (seconds, text) => expect(runningText(seconds)).toBe(text));

  it('counts whole seconds since the start', () => {
    const start = '2026-03-04T08:00:00.000Z';
    expect(elapsedSeconds(start, Date.parse(start) + 61_999)).toBe(61);
    expect(elapsedSeconds(null, Date.now())).toBe(0);
  });
});

describe('start, end and duration', () => {
  const at = (hhmm: string, day = '04') => `2026-03-${day}T${hhmm}:00.000Z`;
  const empty = { startTime: null, endTime: null, duration: 0 };

  it.each([
    ['a start gives the end', { ...empty, startTime: at('08:00') }, 1.5, { startTime: at('08:00'), endTime: at('09:30'), duration: 1.5 }],
    ['only an end gives the start', { ...empty, endTime: at('10:00') }, 0.75, { startTime: at('09:15'), endTime: at('10:00'), duration: 0.75 }],
    ['no times start now', empty, 2, { startTime: at('12:00'), endTime: at('14:00'), duration: 2 }],
    ['zero with a start clears the end', { startTime: at('08:00'), endTime: at('09:00'), duration: 1 }, 0, { startTime: at('08:00'), endTime: null, duration: 0 }],
  ])('applying a duration: %s', (_, log, d, expected) => {
    expect(applyDuration(log, d, at('12:00'))).toEqual(expected);
  });

  it.each([
    ['same day', at('08:00'), at('09:30'), at('09:30'), 1.5],
    ['overnight end moves a day', at('22:00'), at('01:00'), at('01:00', '05'), 3],
    ['rounded to two decimals', at('08:00'), '2026-03-04T08:20:00.000Z', '2026-03-04T08:20:00.000Z', 0.33],
  ])('times give the duration: %s', (_, startTime, endTime, end, duration) => {
    expect(applyTimes({ startTime, endTime, duration: 0 })).toEqual({ startTime, endTime: end, duration });
  });
});
