import { describe, expect, it } from 'vitest';
import { sortRows } from './sortRows';

const rows = [{ name: 'émile' }, { name: null }, { name: 'Zoé' }, { name: 'bob 10' }, { name: 'bob 9' }, { name: '' }];
const names = (list: { name: string | null }[]) => list.map((r) => r.name);

describe('sorting a whole list on the client', () => {
  it('orders texts as a reader expects, empty values last in both directions, without touching the given list', () => {
    expect(names(sortRows(rows, { field: 'name', order: 'asc' }))).toEqual(['bob 9', 'bob 10', 'émile', 'Zoé', null, '']);
    expect(names(sortRows(rows, { field: 'name', order: 'desc' }))).toEqual(['Zoé', 'émile', 'bob 10', 'bob 9', null, '']);
    expect(names(rows)[0]).toBe('émile');
    expect(sortRows(rows, null)).toBe(rows);
  });
});
