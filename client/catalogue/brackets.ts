// The editing rules of the pricing matrix's brackets: each row starts where the previous one ends,
// a cost to is always above its cost from, and the rows travel in their order.
import { roundCents } from './priceMath';
import type { Bracket } from './serviceService';

/** A bracket as the editor holds it. */
export interface BracketRow {
  costFrom: number;
  costTo: number | null;
  markupPercent: number;
}

export const NEW_TIER_MARKUP = 25;
const DEFAULT_SPAN = 100;

const num = (value: unknown): number => {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? n : 0;
};

/** The rows of a loaded matrix, in their order. */
export function rowsOf(brackets: Bracket[] | undefined | null): BracketRow[] {
  return [...(brackets ?? [])]
    .sort((a, b) => num(a.sortOrder) - num(b.sortOrder))
    .map((b) => ({ costFrom: num(b.costFrom), costTo: b.costTo === null || b.costTo === undefined ? null : num(b.costTo), markupPercent: num(b.markupPercent) }));
}

/** Every row after the first whose previous row has a cost to starts at that cost to. */
export function chain(rows: BracketRow[]): BracketRow[] {
  return rows.map((row, i) => (i > 0 && rows[i - 1].costTo !== null ? { ...row, costFrom: rows[i - 1].costTo! } : row));
}

/** A row's cost to set: one not above its cost from becomes cost from + 1; then the rows are chained. */
export function setCostTo(rows: BracketRow[], index: number, costTo: number | null): BracketRow[] {
  const next = rows.map((row, i) => (i === index ? { ...row, costTo: costTo !== null && costTo <= row.costFrom ? roundCents(row.costFrom + 1) : costTo } : row));
  return chain(next);
}

/** The first row's cost from set (the others follow from their previous row). */
export function setCostFrom(rows: BracketRow[], index: number, costFrom: number): BracketRow[] {
  return chain(rows.map((row, i) => (i === index ? { ...row, costFrom: Math.max(0, costFrom) } : row)));
}

/** A new last tier: an open last row is closed 100 above its start; the new one runs from there without limit. */
export function addTier(rows: BracketRow[]): BracketRow[] {
  const next = [...rows];
  const last = next[next.length - 1];
  if (last && last.costTo === null) next[next.length - 1] = { ...last, costTo: roundCents(last.costFrom + DEFAULT_SPAN) };
  const start = next.length ? (next[next.length - 1].costTo ?? 0) : 0;
  return [...next, { costFrom: start, costTo: null, markupPercent: NEW_TIER_MARKUP }];
}

export function removeTier(rows: BracketRow[], index: number): BracketRow[] {
  return chain(rows.filter((_, i) => i !== index));
}

/** The rows whose cost to is not above their cost from. */
export const invalidRows = (rows: BracketRow[]): number[] =>
  rows.flatMap((row, i) => (row.costTo !== null && row.costTo <= row.costFrom ? [i] : []));

/** The brackets as every request sends them: sortOrder is the row's position. */
export const bracketsBody = (rows: BracketRow[]): Bracket[] =>
  rows.map((row, i) => ({ costFrom: row.costFrom, costTo: row.costTo, markupPercent: row.markupPercent, sortOrder: i }));

/** Which row and field a refusal names ("brackets[2].costTo"); null for any other field. */
export function rowOfIssue(field: string | undefined): { row: number; field: string } | null {
  const m = /^brackets\[(\d+)\]\.(\w+)$/.exec(field ?? '');
  return m ? { row: Number(m[1]), field: m[2] } : null;
}
