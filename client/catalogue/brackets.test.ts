import { describe, expect, it } from 'vitest';
import { addTier, bracketsBody, invalidRows, removeTier, rowOfIssue, rowsOf, setCostTo, type BracketRow } from './brackets';

const row = (costFrom: number, costTo: number | null, markupPercent = 30): BracketRow => ({ costFrom, costTo, markupPercent });

describe('bracket editing', () => {
  it('adds a tier: an open last row is closed 100 above its start, the new one runs from there at 25 %', () => {
    expect(addTier([row(0, 100, 40), row(100, null, 25)])).toEqual([row(0, 100, 40), row(100, 200, 25), row(200, null, 25)]);
    expect(addTier([row(0, 50)])).toEqual([row(0, 50), row(50, null, 25)]);
    expect(addTier([])).toEqual([row(0, null, 25)]);
  });

  it('a cost to not above its cost from becomes cost from + 1, and the next rows follow', () => {
    const rows = [row(0, 100), row(100, 200), row(200, null)];
    expect(setCostTo(rows, 1, 50)).toEqual([row(0, 100), row(100, 101), row(101, null)]);
    expect(setCostTo(rows, 0, 150)).toEqual([row(0, 150), row(150, 200), row(200, null)]);
    // Cleared: no limit, and the next row keeps its start.
    expect(setCostTo(rows, 1, null)).toEqual([row(0, 100), row(100, null), row(200, null)]);
  });

  it('removing a middle row makes the next start where the one before it ends', () => {
    expect(removeTier([row(0, 100), row(100, 250), row(250, null)], 1)).toEqual([row(0, 100), row(100, null)]);
    expect(removeTier([row(0, 100), row(100, 250)], 0)).toEqual([row(100, 250)]);
  });

  it('finds the rows a save must refuse, and sends the rows with their position', () => {
    // Chaining can push a row's start past its own end: that row is refused before sending.
    const rows = setCostTo([row(0, 100), row(100, 200)], 0, 500);
    expect(invalidRows(rows)).toEqual([1]);
    expect(bracketsBody([row(0, 100, 40), row(100, null, 25)])).toEqual([
      { costFrom: 0, costTo: 100, markupPercent: 40, sortOrder: 0 },
      { costFrom: 100, costTo: null, markupPercent: 25, sortOrder: 1 },
    ]);
  });

  it('reads a loaded matrix in its order and the row a refusal names', () => {
    expect(rowsOf([{ costFrom: 100, costTo: null, markupPercent: 25, sortOrder: 1 }, { costFrom: '0' as never, costTo: '100' as never, markupPercent: '40' as never, sortOrder: 0 }])).toEqual([row(0, 100, 40), row(100, null, 25)]);
    expect(rowOfIssue('brackets[2].costTo')).toEqual({ row: 2, field: 'costTo' });
    expect(rowOfIssue('brackets')).toBeNull();
  });
});
