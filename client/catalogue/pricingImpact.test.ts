import { describe, expect, it } from 'vitest';
import { marginChange } from './pricingImpact';

describe('matrix impact', () => {
  it.each([
    [{ delta: -120, currentTotalMargin: 1000 }, { percent: -12, trend: 'down' }],
    [{ delta: '33.33', currentTotalMargin: '1000' }, { percent: 3.3, trend: 'up' }],
    [{ delta: 50, currentTotalMargin: 0 }, { percent: 0, trend: 'up' }],
    [{ delta: 0, currentTotalMargin: 10 }, { percent: 0, trend: 'neutral' }],
  ])('%o → %o', (sim, expected) => expect(marginChange(sim)).toEqual(expected));
});
