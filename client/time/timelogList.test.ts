import { describe, expect, it } from 'vitest';
import { presetRange, timelogCells, timelogParams, timelogPrintPath } from './timelogList';
import { timelogQueryString } from './timelogService';

describe('the time-log list', () => {
  it('sends its filters as the plain parameters, in their order', () => {
    const q = timelogParams({
      page: 2,
      limit: 30,
      sort: 'duration',
      order: 'desc',
      filters: [
        { field: 'workorderUuid', operator: 'IS', value: 'w-1' },
        { field: 'userUuid', operator: 'IS', value: ['u-1', 'u-2'] },
        { field: 'startTime', operator: 'BETWEEN', value: ['2026-03-01', '2026-03-07'] },
      ],
    });
    expect(timelogQueryString(q)).toBe('?page=2&limit=30&sort=duration&order=desc&userUuid=u-1%2Cu-2&startDate=2026-03-01&endDate=2026-03-07&workorder=w-1');
    expect(timelogQueryString({ ...timelogParams({ filters: [{ field: 'startTime', operator: 'BETWEEN', value: ['2026-03-01'] }] }), ids: [3, 4] })).toBe(
      '?startDate=2026-03-01&endDate=2026-03-01&ids=3%2C4',
    );
  });

  it.each([
    ['7d', '2026-03-08'],
    ['30d', '2026-02-13'],
    ['90d', '2025-12-15'],
    ['6m', '2025-09-15'],
    ['12m', '2025-03-15'],
  ] as const)('preset %s starts on %s', (preset, start) => {
    expect(presetRange(preset, new Date('2026-03-15T23:30:00Z'))).toEqual([start, '2026-03-15']);
  });

  it('shows a log and totals the durations', () => {
    const prefs = { dateFormat: 'YYYY-MM-DD', timeFormat: 'HH:mm', timezone: 'America/Toronto' };
    expect(timelogCells({ startTime: '2026-03-05T03:00:00Z', endTime: null, duration: 1.5, user: { username: 'mo' } }, prefs)).toEqual({
      date: '2026-03-04',
      technician: 'mo',
      startTime: '22:00',
      endTime: 'N/A',
      duration: '1.50',
    });
  });

  it('prints the address query with the selection as ids', () => {
    const address = { worksheetUuid: 'w-1', worksheetId: '12', userUuid: 'u-1,u-2', page: '2', ids: '9', groupBy: ['a', 'b'] };
    const cases: [Record<string, unknown>, number[], string][] = [
      [address, [3, 4], '/timelog/print?worksheetUuid=w-1&worksheetId=12&userUuid=u-1%2Cu-2&page=2&ids=3%2C4'],
      [address, [], '/timelog/print?worksheetUuid=w-1&worksheetId=12&userUuid=u-1%2Cu-2&page=2&ids=9'],
      [{ startDate: '2026-03-01', endDate: '' }, [], '/timelog/print?startDate=2026-03-01&endDate='],
      [{}, [], '/timelog/print'],
    ];
    for (const [query, selected, path] of cases) expect(timelogPrintPath(query, selected)).toBe(path);
  });
});
