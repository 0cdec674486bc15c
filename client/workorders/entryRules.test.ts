import { describe, expect, it, vi } from 'vitest';
import {
  applyRelatedItem, canSync, catalogueOffers, creationBody, creationPath, entryLines, isEntryEdited, isEntryValid, isCustomPrice,
  isTimelogEntry, newEntry, nextStatus, pickItem, type CatalogueItem, type EntryRecord,
} from './entryRules';
import { finishRecording, dictationPrompt, appendDictated } from './useDictation';
import type { StatusCatalogue } from './statusService';

const STATUSES: StatusCatalogue & Record<'TODO' | 'DONE', StatusCatalogue[string]> = {
  TODO: [{ id: 1, name: 'To do', group: 'TODO' as const, isDefault: false }, { id: 2, name: 'Waiting', group: 'TODO' as const, isDefault: true }],
  DONE: [{ id: 3, name: 'Done', group: 'DONE' as const, isDefault: false }],
};
const BRAKES: CatalogueItem = { id: 7, name: 'Brake job', code: 'BRK-1', description: 'Front pads and discs', type: 'service', price: { id: 70, valuePerUnit: 180, rateType: 'FLAT' }, prices: [{ price: { id: 70, valuePerUnit: 180 } }] };
const PADS: CatalogueItem = { id: 9, name: 'Brake pads', code: 'PAD-22', price: { id: 90, valuePerUnit: 45 }, prices: [{ id: 90 }] };
const line = (over: Partial<EntryRecord> = {}): EntryRecord => ({ type: 'SERVICE', name: '', content: '', related_item: null, ...over });

describe('a line', () => {
  it.each([
    ['a name', { name: 'Oil change' }, true],
    ['a content', { content: 'Check the brakes' }, true],
    ['blanks only', { name: '  ', content: '\n' }, false],
    ['nothing', { name: null, content: null }, false],
  ])('with %s is valid: %s', (_, over, valid) => expect(isEntryValid(line(over))).toBe(valid));

  it('starts from defaults by type: a part counts 1, a task takes the default status, nothing else does', () => {
    expect(newEntry('PRODUCT', STATUSES)).toMatchObject({ type: 'PRODUCT', value_measured: 1, name: '', content: '', description: null, related_item: null, timelogs: [] });
    expect(newEntry('SERVICE', STATUSES).status?.id).toBe(2);
    expect(newEntry('SERVICE', STATUSES)).not.toHaveProperty('value_measured');
    expect(newEntry('UNCLASSIFIED', {})).not.toHaveProperty('status');
    expect(newEntry('SERVICE', STATUSES, { content: 'x' }).content).toBe('x');
  });

  it.each([
    ['no original', line({ content: 'a' }), null, true],
    ['the same', line({ content: 'a', price: { id: 1, valuePerUnit: 5 } }), line({ content: 'a', price: { id: 1, valuePerUnit: 5 } }), false],
    ['another text', line({ content: 'b' }), line({ content: 'a' }), true],
    ['another quantity', line({ value_measured: 2 }), line({ value_measured: 1 }), true],
    ['another price figure', line({ price: { id: 1, valuePerUnit: 6 } }), line({ price: { id: 1, valuePerUnit: 5 } }), true],
    ['another status', line({ status: STATUSES.DONE[0] }), line({ status: STATUSES.TODO[0] }), true],
    ['only its time logs', line({ timelogs: [{ id: 1 }] }), line({ timelogs: [] }), false],
  ])('changed with %s: %s', (_, entry, original, edited) => expect(isEntryEdited(entry, original)).toBe(edited));
});

describe('creating a line', () => {
  it.each([
    [{ worksheetUuid: 'w-1' }, '/worksheets/w-1/entries'],
    [{ worksheetUuid: 'w-1', vehicleUuid: 'v-1' }, '/worksheets/w-1/entries?vehicleUuid=v-1'],
    [{ invoiceUuid: 'i-1', vehicleUuid: 'v-1' }, '/invoices/i-1/entries?vehicleUuid=v-1'],
    [{ vehicleUuid: 'v-1' }, '/mechs/v-1/entries'],
    [{}, '/entries'],
  ])('for %j posts to %s', (owners, path) => expect(creationPath(owners)).toBe(path));

  it('sends the content only for a work order, and a status only for a service', () => {
    const status = STATUSES.TODO[0];
    expect(creationBody(line({ name: 'Labour', content: 'x', status }), { invoiceUuid: 'i-1' })).not.toHaveProperty('content');
    expect(creationBody(line({ content: 'x', status }), { worksheetUuid: 'w-1' })).toMatchObject({ content: 'x', statusId: 1, value_measured: null, price: null, description: null });
    for (const type of ['PRODUCT', 'UNCLASSIFIED']) expect(creationBody(line({ type, content: 'x', status, statusId: 1 }), { worksheetUuid: 'w-1' }).statusId).toBeNull();
  });
});

describe('the catalogue item and its price', () => {
  it.each([
    ['no item', line({ price: { id: 5 } }), false],
    ['the item’s price', line({ related_item: BRAKES, price: { id: 70, valuePerUnit: 180 } }), false],
    ['a price of its own', line({ related_item: BRAKES, price: { id: 71, valuePerUnit: 150 } }), true],
    ['a new price without id', line({ related_item: PADS, price: { valuePerUnit: 40 } }), true],
    ['an item with a bare price list', line({ related_item: PADS, price: { id: 90 } }), false],
  ])('%s is custom: %s', (_, entry, custom) => expect(isCustomPrice(entry)).toBe(custom));

  it.each([
    ['a saved line with an item', line({ id: 4, related_item: BRAKES, price: BRAKES.price }), true],
    ['a new line on the item’s price', line({ related_item: BRAKES, price: BRAKES.price }), false],
    ['a new line with a price of its own', line({ related_item: BRAKES, price: { valuePerUnit: 1 } }), true],
    ['a saved line without item', line({ id: 4 }), false],
  ])('Sync is offered for %s: %s', (_, entry, offered) => expect(canSync(entry)).toBe(offered));

  it('picking an offer fills the title or the text, the item (its id a number) and its price', () => {
    const item = { ...BRAKES, id: '7' as unknown as number };
    expect(pickItem(line(), item, true)).toMatchObject({ name: 'Brake job', content: '', related_item: { id: 7 }, price: { id: 70 } });
    expect(pickItem(line(), item, false)).toMatchObject({ name: '', content: 'Brake job' });
  });

  it('Sync copies the name (the text with the description), the item’s type and a copy of its price', () => {
    const custom = line({ id: 4, type: 'UNCLASSIFIED', related_item: BRAKES, price: { id: 71, valuePerUnit: 1 } });
    expect(applyRelatedItem(custom, true)).toMatchObject({ name: 'Brake job', type: 'SERVICE', price: { id: 70, valuePerUnit: 180 } });
    expect(applyRelatedItem(custom, false).content).toBe('Brake job\nFront pads and discs');
    const synced = applyRelatedItem(custom, false);
    expect(synced.price).not.toBe(BRAKES.price);
  });

  it('offers services to tasks, products to parts and both otherwise, matching name or code in any case', () => {
    const keys = (type: string, text: string) => catalogueOffers(type, [BRAKES], [PADS], text).map((o) => o.key);
    expect(keys('SERVICE', 'brake')).toEqual(['service-7']);
    expect(keys('service', '')).toEqual(['service-7']);
    expect(keys('PRODUCT', 'BRAKE')).toEqual(['product-9']);
    expect(keys('UNCLASSIFIED', 'brake')).toEqual(['service-7', 'product-9']);
    expect(keys('UNCLASSIFIED', 'pad-2')).toEqual(['product-9']);
    expect(keys('UNCLASSIFIED', 'tyre')).toEqual([]);
  });
});

describe('how a line reads', () => {
  it('shows the headline and each further non-empty line', () => {
    expect(entryLines({ content: 'Brakes\n\nFront pads\n  \nRear discs', name: 'x' })).toEqual({ headline: 'Brakes', more: ['Front pads', 'Rear discs'] });
    expect(entryLines({ content: null, name: 'Oil change' })).toEqual({ headline: 'Oil change', more: [] });
    expect([isTimelogEntry({ content: '__TIMELOG__', name: null }), isTimelogEntry({ content: null, name: '__TIMELOG__' }), isTimelogEntry({ content: 'x', name: '__TIMELOG__' })]).toEqual([true, true, false]);
  });

  it.each([
    [1, 2],
    [3, 1],
    [99, 1],
    [null, 1],
  ])('after status %s comes %s', (current, next) => expect(nextStatus(STATUSES, current)?.id).toBe(next));
});

describe('dictation', () => {
  const send = vi.fn(async () => 'changer les pads');
  const audio = new Blob(['x'], { type: 'audio/webm' });

  it.each([
    ['a silent recording', 129, audio, { kind: 'silent' }],
    ['an empty recording', 200, new Blob([]), { kind: 'empty' }],
  ])('sends nothing for %s', async (_, peak, blob, end) => {
    send.mockClear();
    expect(await finishRecording(peak, blob, send)).toEqual(end);
    expect(send).not.toHaveBeenCalled();
  });

  it('gives the text heard, says when there was none, and the server’s reason on failure', async () => {
    expect(await finishRecording(130, audio, send)).toEqual({ kind: 'text', text: 'changer les pads' });
    expect(await finishRecording(255, audio, async () => '')).toEqual({ kind: 'noText' });
    expect(await finishRecording(255, audio, async () => Promise.reject(new Error('ERR_SOMETHING')))).toEqual({ kind: 'failed', message: 'ERR_SOMETHING' });
  });

  it('appends after a space, and prompts with the vehicle only when there is one', () => {
    expect([appendDictated('Check', 'brakes'), appendDictated('', 'brakes')]).toEqual(['Check brakes', 'brakes']);
    expect(dictationPrompt(null)).toBeNull();
    expect(dictationPrompt('2019 Honda Civic')).toMatch(/^2019 Honda Civic\. Réparation automobile\./);
  });
});
