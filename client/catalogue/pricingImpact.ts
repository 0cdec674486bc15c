// The figures of a simulated re-pricing as the impact dialog shows them.
import { amountOf } from './priceMath';
import type { Simulation } from './serviceService';

export type Trend = 'up' | 'down' | 'neutral';

/** The change of the total margin in percent, to one decimal (0 without a current margin), and its trend. */
export function marginChange(sim: Pick<Simulation, 'delta' | 'currentTotalMargin'>): { percent: number; trend: Trend } {
  const delta = amountOf(sim.delta);
  const current = amountOf(sim.currentTotalMargin);
  const percent = current > 0 ? Math.round((delta / current) * 1000) / 10 : 0;
  return { percent, trend: delta > 0 ? 'up' : delta < 0 ? 'down' : 'neutral' };
}
