import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { defineComponent, h, ref } from 'vue';
import { mountWithPlugins, startTranslations } from '../../core/testing';
import VinInput from './VinInput.vue';

beforeAll(() => startTranslations());
afterEach(() => void (document.body.innerHTML = ''));

function vinInput(initial = '') {
  const value = ref<string | null | undefined>(initial);
  const completed: string[] = [];
  const wrapper = mountWithPlugins(
    defineComponent({
      setup: () => () =>
        h(VinInput, { modelValue: value.value, 'onUpdate:modelValue': (v: string | null | undefined) => (value.value = v), onComplete: (vin: string) => completed.push(vin) }),
    }),
  );
  const cells = () => wrapper.findAll('input');
  const shown = () => cells().map((c) => (c.element as HTMLInputElement).value);
  const paste = (index: number, text: string) => cells()[index].trigger('paste', { clipboardData: { getData: () => text } });
  const type = async (index: number, text: string) => {
    const cell = cells()[index];
    (cell.element as HTMLInputElement).value = text;
    await cell.trigger('input');
  };
  return { wrapper, value, completed, cells, shown, paste, type };
}

describe('VIN input', () => {
  it('a 20-character paste into cell 5 fills cells 5 to 17 with its first 13 characters; completion waits for all 17', async () => {
    const v = vinInput();
    await v.paste(4, 'hgfc2f56kh512345XYZ0');
    expect(v.shown()).toEqual(['', '', '', '', ...'HGFC2F56KH512']);
    expect(v.value.value).toBe('HGFC2F56KH512');
    expect(v.completed).toEqual([]);

    await v.type(0, '2');
    expect(document.activeElement).toBe(v.cells()[1].element);
    await v.paste(1, '3');
    await v.type(2, 'X');
    expect(v.completed).toEqual([]);
    await v.type(3, 'x');
    expect(v.value.value).toBe('23XXHGFC2F56KH512');
    expect(v.completed).toEqual(['23XXHGFC2F56KH512']);
  });

  it('shows a given value from the left (extra characters dropped) and follows a new one', async () => {
    const v = vinInput('1hgcm82633a004352zz');
    expect(v.shown().join('')).toBe('1hgcm82633a004352');
    v.value.value = '1FT';
    await v.wrapper.vm.$nextTick();
    expect(v.shown()).toEqual(['1', 'F', 'T', ...Array(14).fill('')]);
  });

  it('typing beside a kept character takes the new one; emptying a cell reports the shorter value; Backspace in an empty cell goes back', async () => {
    const v = vinInput('1HG');
    await v.type(1, 'HX');
    expect(v.shown().slice(0, 3)).toEqual(['1', 'X', 'G']);
    await v.type(2, '');
    expect(v.value.value).toBe('1X');
    await v.cells()[2].trigger('keydown', { key: 'Backspace' });
    expect(document.activeElement).toBe(v.cells()[1].element);
  });
});
