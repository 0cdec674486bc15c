import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { flushPromises } from '@vue/test-utils';
import { json, startScriptedSdk, type SeenRequest } from '../core/api/testing';
import { mountAt, viewTestHooks } from '../core/testing';
import { notifications } from '../core/notifications/toast';
import type { WorksheetRecord } from './workorderApi';
import type { WorksheetStatus } from './statusService';
import {
  columnFilters,
  emptyColumn,
  entriesSummary,
  findCard,
  moveCard,
  placeholders,
  progressOf,
  stepTarget,
  type Columns,
} from './workboard';
import PageWorkboard from './PageWorkboard.vue';

const card = (n: number, statusId: number, extra: Partial<WorksheetRecord> = {}): WorksheetRecord => ({
  uuid: `0190a000-0000-7000-8000-${String(n).padStart(12, '0')}`,
  worksheetId: n,
  statusId,
  order: n * 1024,
  poNumber: null,
  dueAt: null,
  updatedAt: '2026-12-01T10:00:00Z',
  insights: { DONE: 1, total: 4 },
  entries: [{ name: `Task ${n}`, content: null }],
  ...extra,
});
const uuidOf = (n: number) => card(n, 0).uuid!;
const status = (id: number, name: string, group: string, count = 0): WorksheetStatus =>
  ({ id, name, group, color: '#2563eb', isDefault: id === 1, order: id, count }) as WorksheetStatus;

/** Two columns: 1 holds cards 1, 2, 3 (of 5 on the server), 2 holds card 4. */
function board(): Columns {
  return new Map([
    [1, { ...emptyColumn(), cards: [card(1, 1), card(2, 1), card(3, 1)], total: 5, page: 1 }],
    [2, { ...emptyColumn(), cards: [card(4, 2)], total: 1, page: 1 }],
  ]);
}
const numbers = (columns: Columns, statusId: number) => columns.get(statusId)!.cards.map((c) => c.worksheetId);

describe('board moves', () => {
  it('a move puts the card at the index of the target column with its status, the totals following, and its undo restores both columns', () => {
    const columns = board();
    const from = moveCard(columns, uuidOf(3), { statusId: 2, index: 0 });
    expect(from).toEqual({ statusId: 1, index: 2 });
    expect(numbers(columns, 1)).toEqual([1, 2]);
    expect(numbers(columns, 2)).toEqual([3, 4]);
    expect(columns.get(2)!.cards[0]!.statusId).toBe(2);
    expect([columns.get(1)!.total, columns.get(2)!.total]).toEqual([4, 2]);

    // Another move in the meantime stays as it is when the first is undone.
    moveCard(columns, uuidOf(1), { statusId: 1, index: 1 });
    moveCard(columns, uuidOf(3), from!);
    expect(numbers(columns, 1)).toEqual([2, 1, 3]);
    expect(numbers(columns, 2)).toEqual([4]);
    expect(columns.get(1)!.cards[2]!.statusId).toBe(1);
    expect([columns.get(1)!.total, columns.get(2)!.total]).toEqual([5, 1]);
  });

  it.each([
    ['down within the column', 1, 'down', { statusId: 1, index: 1 }],
    ['up at the top', 1, 'up', null],
    ['down at the bottom', 3, 'down', null],
    ['right keeps the height, within the column', 3, 'right', { statusId: 2, index: 1 }],
    ['left of the first column', 2, 'left', null],
    ['left to the previous column', 4, 'left', { statusId: 1, index: 0 }],
  ] as const)('a keyboard step %s', (_, n, step, expected) => {
    expect(stepTarget(board(), [1, 2], uuidOf(n), step)).toEqual(expected);
  });

  it('a move within the column and past its end stays within the cards loaded', () => {
    const columns = board();
    moveCard(columns, uuidOf(1), { statusId: 1, index: 99 });
    expect(numbers(columns, 1)).toEqual([2, 3, 1]);
    expect(columns.get(1)!.total).toBe(5);
    expect(findCard(columns, 'nobody')).toBeNull();
  });
});

describe('board columns and cards', () => {
  const todo = status(1, 'New', 'TODO', 7);
  it.each([
    ['no filter: the column by its status id', [], [{ field: 'statusId', operator: 'IS', value: [1] }]],
    [
      'the status filter naming it: the other filters and its id',
      [{ field: 'status', operator: 'IS', value: ['New', 'Ready'] }, { field: 'technician', operator: 'IS', value: ['u1'] }],
      [{ field: 'technician', operator: 'IS', value: ['u1'] }, { field: 'statusId', operator: 'IS', value: [1] }],
    ],
    ['the status filter leaving it out: not asked', [{ field: 'status', operator: 'IS', value: ['Ready'] }], null],
  ] as const)('%s', (_, filters, expected) => {
    expect(columnFilters(filters as never, todo)).toEqual(expected);
  });

  it('placeholders stand for the status count until the first answer, then for the total', () => {
    expect(placeholders(undefined, todo)).toBe(7);
    expect(placeholders({ ...emptyColumn(), cards: [card(1, 1)], total: 3, page: 1 }, todo)).toBe(2);
    expect(placeholders({ ...emptyColumn(), cards: [card(1, 1)], total: 1, page: 1 }, todo)).toBe(0);
  });

  it('a card names its lines but the time log, and draws its progress (0 without lines)', () => {
    const lines = [
      { name: '__TIMELOG__', content: null },
      { name: null, content: 'Brakes' },
      { name: null, content: null },
      { name: 'Oil', content: 'x' },
    ];
    expect(entriesSummary({ entries: lines })).toBe('Brakes, UNKNOWN, Oil');
    expect(entriesSummary({ entries: [{ name: '__TIMELOG__', content: null }] })).toBe('');
    expect([progressOf({ insights: { DONE: 1, total: 4 } }), progressOf({ insights: { DONE: 0, total: 0 } }), progressOf({})]).toEqual([25, 0, 0]);
  });
});

describe('workboard page', () => {
  viewTestHooks();
  const catalogue = { TODO: [status(1, 'New', 'TODO', 2)], IN_PROGRESS: [status(2, 'Repairing', 'IN_PROGRESS', 1)], DONE: [status(3, 'Ready', 'DONE', 0)] };
  const held: Record<number, WorksheetRecord[]> = {};
  let refuseMoves = false;
  let seen: SeenRequest[] = [];
  beforeEach(() => {
    localStorage.clear();
    refuseMoves = false;
    Object.assign(held, { 1: [card(1, 1), card(2, 1)], 2: [card(3, 2, { technician: { uuid: 'u1', fullname: 'Marc Roy' } })], 3: [] });
    seen = startScriptedSdk((req) => {
      const url = new URL(req.url, 'http://x');
      if (url.pathname === '/api/worksheet-status') return json(200, catalogue);
      if (url.pathname === '/api/users') return json(200, []);
      if (url.pathname === '/api/worksheets') {
        const id = Number(url.searchParams.get('statusId')?.split('=')[1]);
        const items = held[id] ?? [];
        return json(200, { items, total: items.length, page: 1, limit: 20, totalPages: 1 });
      }
      if (req.method === 'PATCH') {
        if (refuseMoves) return json(500, { code: 'ERR_INTERNAL', message: 'boom', correlationId: 'c1' });
        const body = JSON.parse(req.body!);
        const moved = Object.values(held).flat().find((c) => url.pathname.endsWith(c.uuid!))!;
        return json(200, { ...moved, statusId: body.statusId, order: 5000 });
      }
      return json(404, { code: 'ERR_NOT_FOUND' });
    }, { accessToken: 'token' });
  });
  afterEach(() => vi.useRealTimers());

  async function open(url = '/') {
    const app = await mountAt(url, [{ path: '/', component: PageWorkboard }]);
    await flushPromises();
    await flushPromises();
    return app;
  }
  const columnNumbers = (app: Awaited<ReturnType<typeof open>>) =>
    app.wrapper.findAll('[data-testid="board-column"]').map((c) => c.findAll('[data-testid="board-card"]').map((el) => el.attributes('aria-label')!.replace(/\D/g, '')).join(','));
  const boardRequests = () => seen.filter((r) => r.method === 'GET' && r.url.startsWith('/api/worksheets?')).map((r) => decodeURIComponent(r.url.replace('/api/worksheets?', '')));

  it('asks each column for its first page in board order and draws the cards in their columns', async () => {
    const app = await open();
    expect(boardRequests()).toEqual([
      'page=1&limit=20&sort=order&order=asc&statusId=IS=1',
      'page=1&limit=20&sort=order&order=asc&statusId=IS=2',
      'page=1&limit=20&sort=order&order=asc&statusId=IS=3',
    ]);
    expect(columnNumbers(app)).toEqual(['1,2', '3', '']);
    expect(app.wrapper.findAll('.fx-board-section__title').map((h) => h.text())).toEqual(['To do', 'In Progress', 'Done']);
    expect(app.wrapper.find('[data-testid="board-empty"]').exists()).toBe(false);
  });

  it('a filters address opens the board filtered, a sort from the address asks the server for it, and hidden properties are not drawn', async () => {
    const filters = encodeURIComponent(JSON.stringify({ technician: 'u1', status: ['Repairing'] }));
    const app = await open(`/?filters=${filters}&sort=worksheetId&order=desc&visibleColumns=${encodeURIComponent('["worksheetId","vehicle"]')}`);
    expect(boardRequests()).toEqual(['page=1&limit=20&sort=worksheetId&order=desc&technician=IS=u1&statusId=IS=2']);
    expect(app.wrapper.find('[data-testid="card-entries"]').exists()).toBe(false);
    expect(app.wrapper.find('.fx-board-card__progress').exists()).toBe(false);
  });

  it('a keyboard move is sent as the card status and index; a refused move puts the card back and says so', async () => {
    const app = await open();
    const first = () => app.wrapper.find('[data-testid="board-card"]');
    await first().trigger('keydown', { key: 'ArrowRight', altKey: true });
    await flushPromises();
    expect(columnNumbers(app)).toEqual(['2', '1,3', '']);
    const patch = seen.find((r) => r.method === 'PATCH')!;
    expect([patch.url, JSON.parse(patch.body!)]).toEqual([`/api/worksheets/${uuidOf(1)}`, { statusId: 2, order: 0 }]);

    refuseMoves = true;
    const moved = app.wrapper.findAll('[data-testid="board-column"]')[1]!.find('[data-testid="board-card"]');
    await moved.trigger('keydown', { key: 'ArrowDown', altKey: true });
    await flushPromises();
    expect(columnNumbers(app)).toEqual(['2', '1,3', '']);
    expect(notifications.map((n) => n.title)).toContain('Work order #1 could not be moved: it is back in its place.');
  });

  it('with no work order at all the empty state covers the board; a failed catalogue shows the failure with a retry instead', async () => {
    Object.assign(held, { 1: [], 2: [], 3: [] });
    const app = await open();
    expect(app.wrapper.find('[data-testid="board-empty"]').exists()).toBe(true);
    app.wrapper.unmount();

    startScriptedSdk(() => json(503, { code: 'ERR_SERVICE_UNAVAILABLE' }), { accessToken: 'token' });
    const down = await open();
    expect(down.wrapper.find('[data-testid="list-error"]').exists()).toBe(true);
    expect(down.wrapper.find('[data-testid="board-empty"]').exists()).toBe(false);
  });
});
