import { describe, expect, it } from 'vitest';
import { boundsText, durationText, formErrors, formOf, laborTimeBody, minutesToHours, scopeText } from './laborTime';

describe('labour-time standards', () => {
  it('writes durations as hours and minutes', () => {
    expect([135, 60, 5, 90, 45, 120, 0].map(durationText)).toEqual(['2h15', '1h', '5min', '1h30', '45min', '2h', '0min']);
    expect(boundsText(30, null)).toBe('30min – —');
    expect(boundsText(null, undefined)).toBe('');
    expect(minutesToHours(100)).toBe(1.67);
  });

  it('shows the vehicle scope with open year bounds and the equipment type', () => {
    expect(scopeText({ make: { name: 'Honda' }, model: { name: 'Civic' }, yearStart: 2016, yearEnd: null, equipmentType: { name: 'Car' } })).toBe('Honda Civic (2016–?) • Car');
    expect(scopeText({})).toBe('');
  });

  it('sends hours as minutes, empty and zero bounds as null, and a new standard as manual', () => {
    const form = { ...formOf(null), serviceId: 4, standardHours: '1.25', minHours: '0', maxHours: '' };
    expect(laborTimeBody(form)).toEqual({ serviceId: 4, standardMinutes: 75, minMinutes: null, maxMinutes: null, source: 'MANUAL' });
    const stored = formOf({ id: 9, serviceId: 4, standardMinutes: 90, minMinutes: 60, maxMinutes: null });
    expect(stored).toMatchObject({ standardHours: 1.5, minHours: 1, maxHours: null });
    expect(laborTimeBody({ ...stored, maxHours: 2.5 })).toEqual({ standardMinutes: 90, minMinutes: 60, maxMinutes: 150 });
  });

  it('refuses a save without service or with no standard time, both at once', () => {
    expect(formErrors({ ...formOf(null), standardHours: '0' })).toEqual(['ERR_SERVICE_REQUIRED', 'ERR_STANDARD_TIME_REQUIRED']);
    expect(formErrors({ ...formOf(null), serviceId: 1, standardHours: 0.25 })).toEqual([]);
  });
});
