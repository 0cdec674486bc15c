import { describe, expect, it, vi } from 'vitest';
import { defineComponent, h, nextTick } from 'vue';
import { mount } from '@vue/test-utils';
import { BaseObj, type Plain } from './BaseObj';
import { formatPhone, formatPostcode } from './formatters';

/** A record with plain property access typed loosely, as views use it. */
type Loose = BaseObj & Record<string, unknown>;
const record = (data: Plain = {}) => new BaseObj(data) as Loose;

describe('formatters', () => {
  it.each([
    ['514', '514'],
    ['51455', '514 55'],
    ['5145551234', '514 555-1234'],
    ['(514) 555-1234', '514 555-1234'],
    ['15145551234', '+1 514 555-1234'],
    ['1-514-555-1234 ext 99', '+1 514 555-1234'],
  ])('phone %j → %j', (input, output) => expect(formatPhone(input)).toBe(output));

  it.each([
    ['h2x1y4', 'H2X 1Y4'],
    ['h2x 1y4', 'H2X 1Y4'],
    ['123456789', '12345-6789'],
    ['12345', '12345'],
    ['d2x1y4', 'D2X1Y4'],
    ['sw1a 1aa', 'SW1A1AA'],
  ])('postcode %j → %j', (input, output) => expect(formatPostcode(input)).toBe(output));
});

describe('an editable record', () => {
  it('reads and writes unknown names as fields of its current state, apart from its initial copy', () => {
    const data = { fullname: 'Alice', tags: ['a'], address: { city: 'Laval' } };
    const obj = record(data);
    data.address.city = 'Montréal';
    expect(obj.get('address')).toEqual({ city: 'Laval' });
    expect('fullname' in obj).toBe(true);
    obj.fullname = 'Bob';
    expect([obj.get('fullname'), obj.isModified()]).toEqual(['Bob', true]);
    obj.fullname = 'Alice';
    expect(obj.isModified()).toBe(false);
    (obj.toJSON().tags as string[]).push('b');
    expect(obj.tags).toEqual(['a']);
  });

  it('runs its listeners after every change check', () => {
    const obj = record({ n: 1 });
    const seen = vi.fn();
    const stop = obj.onModified((r) => seen(r.isModified(), (r as Loose).n));
    obj.n = 2;
    obj.n = 1;
    stop();
    obj.n = 3;
    expect(seen.mock.calls).toEqual([[true, 2], [false, 1]]);
  });

  it('is modified by a change to a related record, and clean again when it is undone', () => {
    const owner = record({ status: 'open', customer: { fullname: 'Alice' } });
    const customer = owner.setRelatedObj('customer', BaseObj, { fullname: 'Alice' }) as Loose;
    expect(owner.isModified()).toBe(false);
    customer.fullname = 'Alicia';
    expect([owner.isModified(), owner.isModifiedDeep()]).toEqual([true, true]);
    expect(owner.toJSON()).toEqual({ status: 'open', customer: { fullname: 'Alicia' } });
    customer.fullname = 'Alice';
    expect([owner.isModified(), owner.isModifiedDeep()]).toEqual([false, false]);
  });

  it('compares related records by their modified flag only', () => {
    const owner = record({ customer: { fullname: 'Alice', mobile: '514' } });
    owner.setRelatedObj('customer', BaseObj, { fullname: 'Alice', mobile: '514 555-1234', extra: true });
    owner.checkModified();
    expect(owner.isModified()).toBe(false);
    expect(owner.setRelatedObj('customer', BaseObj, null)).toBeUndefined();
  });

  it('stops following a related record once another takes its name', () => {
    const owner = record({});
    const first = owner.setRelatedObj('mech', BaseObj, { vin: 'A' }) as Loose;
    owner.updateInitialState();
    owner.setRelatedObj('mech', BaseObj, { vin: 'B' });
    first.vin = 'C';
    expect((owner.toJSON().mech as Plain).vin).toBe('B');
  });

  it('makes its related records clean when saved, and drops their edits when reset', () => {
    const owner = record({ title: 'Brakes' });
    const customer = owner.setRelatedObj('customer', BaseObj, { fullname: 'Alice' }) as Loose;
    customer.fullname = 'Alicia';
    owner.title = 'Brake job';
    owner.updateInitialState();
    expect([owner.isModifiedDeep(), customer.isModified()]).toEqual([false, false]);
    owner.title = 'Oil';
    owner.checkModified();
    expect(owner.isModified()).toBe(true);
    customer.fullname = 'Zed';
    owner.resetToInitialState();
    expect(owner.toJSON()).toEqual({ title: 'Brake job', customer: { fullname: 'Alicia' } });
    expect([owner.isModifiedDeep(), customer.fullname]).toEqual([false, 'Alicia']);
  });

  it('formats a field now and every later assignment', () => {
    const obj = record({ mobile: '5145551234', serialNumber: '', postcode: null });
    obj.applyFormats({ mobile: 'phone', serialNumber: 'uppercase', postcode: 'postcode' });
    expect([obj.mobile, obj.serialNumber, obj.postcode]).toEqual(['514 555-1234', '', null]);
    obj.serialNumber = '1hgcm';
    obj.set('postcode', 'h2x1y4');
    expect([obj.serialNumber, obj.postcode]).toEqual(['1HGCM', 'H2X 1Y4']);
    obj.addFormatter('trim', (v) => v.trim());
    obj.applyFormat('fullname', 'trim');
    obj.fullname = '  Al ';
    expect(obj.fullname).toBe('Al');
    expect(() => obj.applyFormat('x', 'nope')).toThrow('Unknown formatter "nope"');
  });

  it('gives a shallow clone of its JSON', () => {
    const obj = record({ a: { b: 1 } });
    const copy = obj.clone();
    expect(copy).toEqual({ a: { b: 1 } });
    expect(copy).not.toBe(obj.toJSON());
  });

  it('keeps a bound view in step with its fields and modified flag', async () => {
    const obj = record({ fullname: 'Alice' });
    const view = mount(
      defineComponent({
        setup: () => () =>
          h('div', [
            h('input', { value: obj.fullname, onInput: (e: Event) => (obj.fullname = (e.target as HTMLInputElement).value) }),
            h('span', obj.isModified() ? 'modified' : 'clean'),
          ]),
      }),
    );
    await view.find('input').setValue('Bob');
    expect(view.find('span').text()).toBe('modified');
    obj.resetToInitialState();
    await nextTick();
    expect([view.find('span').text(), (view.find('input').element as HTMLInputElement).value]).toEqual(['clean', 'Alice']);
  });
});
