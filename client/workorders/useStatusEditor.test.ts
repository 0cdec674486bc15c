import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { defineComponent, h } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk, type SeenRequest } from '../core/api/testing';
import { mountWithPlugins, startTranslations } from '../core/testing';
import { notifications } from '../core/notifications/toast';
import StatusEditor from './StatusEditor.vue';
import { useStatusEditor } from './useStatusEditor';
import type { StatusKind } from './statusService';

let pinia: ReturnType<typeof createPinia>;
beforeAll(() => startTranslations());
beforeEach(() => {
  pinia = createPinia();
  setActivePinia(pinia);
  notifications.splice(0);
  document.body.innerHTML = '';
});

const status = (id: number, name: string, group: string, isDefault = false) => ({ id, name, group, isDefault, order: id, color: '#2563eb', count: 0 });
const catalogue = () => ({
  TODO: [status(1, 'New', 'TODO', true), status(2, 'Waiting for parts', 'TODO'), status(3, 'Estimate', 'TODO')],
  IN_PROGRESS: [status(4, 'Repairing', 'IN_PROGRESS')],
  DONE: [status(5, 'Ready', 'DONE')],
});

/** A server over a catalogue; `refuse` answers a DELETE with that error. */
function server(refuse?: object) {
  let current = catalogue();
  const seen = startScriptedSdk((req: SeenRequest) => {
    if (req.method === 'GET') return json(200, current);
    if (req.method === 'DELETE' && refuse) return json(409, refuse);
    if (req.method === 'PATCH' && JSON.parse(req.body!).isDefault) {
      const id = Number(req.url.split('/').at(-1));
      current = Object.fromEntries(Object.entries(current).map(([g, list]) => [g, list.map((s) => ({ ...s, isDefault: s.id === id }))])) as typeof current;
    }
    return req.method === 'DELETE' ? json(204, undefined) : json(200, {});
  });
  const writes = () => seen.filter((r) => r.method !== 'GET').map((r) => `${r.method} ${r.url} ${r.body ?? ''}`.trim());
  return { seen, writes };
}

async function editor(kind: StatusKind = 'worksheet') {
  const e = useStatusEditor(kind);
  await e.load();
  return e;
}
const names = (e: Awaited<ReturnType<typeof editor>>, group: string) => e.rowsOf(group).map((r) => r.name);

describe('status editor', () => {
  it('dragging the third status to the top sends positions 0, 1, 2 in the new order, one after the other', async () => {
    const s = server();
    const e = await editor();
    await e.move('TODO', 2, 0);
    expect(names(e, 'TODO')).toEqual(['Estimate', 'New', 'Waiting for parts']);
    expect(s.writes()).toEqual([
      'PATCH /api/worksheet-status/3 {"order":0}',
      'PATCH /api/worksheet-status/1 {"order":1}',
      'PATCH /api/worksheet-status/2 {"order":2}',
    ]);
  });

  it.each([
    ['work-order statuses toast the refusal', 'worksheet', ['Cannot delete the only status in this group. Each group must have at least one status.']],
    ['task statuses say nothing', 'entry', []],
  ] as const)('a refused delete keeps the row: %s', async (_name, kind, toasts) => {
    server({ message: 'ERR_CANNOT_DELETE_ONLY_STATUS_IN_GROUP', type: 'CONFLICT', source: 'INTERNAL' });
    const e = await editor(kind);
    await e.remove(e.rowsOf('DONE')[0]);
    expect([names(e, 'DONE'), notifications.map((n) => n.title)]).toEqual([['Ready'], toasts]);
  });

  it('a deleted status leaves its group', async () => {
    server();
    const e = await editor();
    await e.remove(e.rowsOf('TODO')[1]);
    expect([names(e, 'TODO'), notifications.map((n) => n.title)]).toEqual([['New', 'Estimate'], ['Status deleted successfully!']]);
  });

  it('switching the default on is sent at once and the reload moves the badge; off waits for the save', async () => {
    const s = server();
    const e = await editor();
    await e.setDefault(e.rowsOf('DONE')[0], true);
    expect([e.rowsOf('TODO')[0].isDefault, e.rowsOf('DONE')[0].isDefault]).toEqual([false, true]);
    const ready = e.rowsOf('DONE')[0];
    e.edit(ready);
    await e.setDefault(ready, false);
    expect(s.writes()).toEqual(['PATCH /api/worksheet-status/5 {"isDefault":true}']);
    ready.name = 'Ready for pick-up';
    await e.save(ready);
    expect(s.writes().at(-1)).toBe('PATCH /api/worksheet-status/5 {"name":"Ready for pick-up","isDefault":false,"color":"#2563eb"}');
  });

  it('Cancel puts back an edited row and removes a new one; a new row is created with its group and the grey colour', async () => {
    const s = server();
    const e = await editor();
    const row = e.rowsOf('TODO')[0];
    e.edit(row);
    row.name = 'Renamed';
    e.cancel(row);
    e.add('IN_PROGRESS');
    e.cancel(e.rowsOf('IN_PROGRESS')[1]);
    expect([names(e, 'TODO')[0], names(e, 'IN_PROGRESS'), e.isEditing(row)]).toEqual(['New', ['Repairing'], false]);
    e.add('IN_PROGRESS');
    e.rowsOf('IN_PROGRESS')[1].name = 'Road test';
    await e.save(e.rowsOf('IN_PROGRESS')[1]);
    expect(s.writes()).toEqual(['POST /api/worksheet-status {"name":"Road test","isDefault":false,"color":"#6b7280","group":"IN_PROGRESS"}']);
  });

  it('moves a row by keyboard: arrow up on its handle, the focus following it', async () => {
    const s = server();
    const wrapper = mountWithPlugins(defineComponent({ setup: () => () => h(StatusEditor, { kind: 'worksheet' }) }));
    await flushPromises();
    const handles = () => wrapper.findAll('[data-group="TODO"] [data-testid="status-handle"]');
    await handles()[2].trigger('keydown', { key: 'ArrowUp' });
    await flushPromises();
    expect(wrapper.findAll('[data-group="TODO"] .fx-status-row__name').map((n) => n.text())).toEqual(['New', 'Estimate', 'Waiting for parts']);
    expect(document.activeElement).toBe(handles()[1].element);
    expect(s.writes()).toEqual(['PATCH /api/worksheet-status/1 {"order":0}', 'PATCH /api/worksheet-status/3 {"order":1}', 'PATCH /api/worksheet-status/2 {"order":2}']);
    await handles()[0].trigger('keydown', { key: 'ArrowUp' });
    await flushPromises();
    expect(s.writes()).toHaveLength(3);
  });

  it('a new work-order status gets no colour before it is saved', async () => {
    const s = server();
    const wrapper = mountWithPlugins(defineComponent({ setup: () => () => h(StatusEditor, { kind: 'worksheet' }) }));
    await flushPromises();
    const group = () => wrapper.findAll('[data-testid="status-group"]')[1];
    await group().find('button').trigger('click');
    const swatches = group().findAll('[data-testid="status-color"]');
    expect(swatches.map((c) => (c.element as HTMLInputElement).disabled)).toEqual([false, true]);
    // Setting a value fires the input's change.
    await swatches[1].setValue('#ff0000');
    await swatches[0].setValue('#16a34a');
    await flushPromises();
    expect(s.writes()).toEqual(['PATCH /api/worksheet-status/4 {"color":"#16a34a"}']);
  });
});
