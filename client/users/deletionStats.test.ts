import { describe, expect, it } from 'vitest';
import { deletionStatLines, isDeletionConfirmed } from './deletionStats';

describe('workspace deletion', () => {
  it('lists one line per figure that is not zero, in a fixed order', () => {
    const lines = deletionStatLines({ services: 4, users: 3, customers: 0, mechs: 12, invoices: undefined, worksheets: 0, products: 1 });
    expect(lines).toEqual([
      { key: 'users', count: 3 },
      { key: 'mechs', count: 12 },
      { key: 'products', count: 1 },
      { key: 'services', count: 4 },
    ]);
    expect(deletionStatLines(null)).toEqual([]);
  });

  it.each([
    ['SUPPRIMER', true],
    ['supprimer', false],
    ['Supprimer', false],
    [' SUPPRIMER', false],
    ['SUPPRIMER ', false],
    ['SUPPRIME', false],
    ['DELETE', false],
    ['', false],
  ])('%j confirms: %s', (typed, confirmed) => expect(isDeletionConfirmed(typed)).toBe(confirmed));
});
