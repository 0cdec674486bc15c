import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { defineComponent, h, nextTick, ref } from 'vue';
import { mountWithPlugins, startTranslations } from '../testing';
import FilteredDropdown from './FilteredDropdown.vue';
import CopyField from './CopyField.vue';
import ChoiceBox from './ChoiceBox.vue';

beforeAll(() => startTranslations());
afterEach(() => {
  vi.useRealTimers();
  document.body.innerHTML = '';
});

interface Make {
  id: number;
  name: string;
}
const MAKES: Make[] = ['Acura', 'Audi', 'BMW', 'Buick', 'Cadillac', 'Chevrolet', 'Chrysler', 'Dodge', 'Ford', 'GMC'].map((name, id) => ({ id, name }));

function dropdown(options: Make[] = MAKES, extra: Record<string, unknown> = {}) {
  const selected = ref<unknown>(null);
  const events = { search: [] as string[], loadMore: 0 };
  const wrapper = mountWithPlugins(
    defineComponent({
      setup: () => () =>
        h(FilteredDropdown<Make>, {
          options,
          optionLabel: 'name',
          optionValue: 'id',
          modelValue: selected.value,
          'onUpdate:modelValue': (v: unknown) => (selected.value = v),
          onSearch: (text: string) => events.search.push(text),
          onLoadMore: () => events.loadMore++,
          ...extra,
        }),
    }),
  );
  const input = wrapper.find('[data-testid="dropdown-input"]');
  const key = async (name: string, times = 1) => {
    for (let i = 0; i < times; i++) await input.trigger('keydown', { key: name });
  };
  const rows = () => wrapper.findAll('[role="option"]').map((o) => o.text());
  const box = () => (input.element as HTMLInputElement).value;
  return { wrapper, input, key, rows, box, selected, events };
}

describe('filtered drop-down', () => {
  it('filters as typed ignoring case, tells the view, and says when nothing matches', async () => {
    const d = dropdown();
    await d.input.setValue('CH');
    expect(d.rows()).toEqual(['Chevrolet', 'Chrysler']);
    expect(d.events.search).toEqual(['CH']);
    await d.input.setValue('zz');
    expect(d.wrapper.find('[data-testid="dropdown-empty"]').text()).toBe('No results found');
  });

  it('moves with the keys, previews the highlighted option while not typing, and selects with Enter', async () => {
    const d = dropdown();
    await d.key('ArrowDown');
    expect(d.rows()).toHaveLength(10);
    expect(d.box()).toBe('');
    await d.key('ArrowDown', 3);
    expect(d.box()).toBe('BMW');
    await d.key('ArrowUp');
    expect(d.box()).toBe('Audi');
    await d.key('End');
    expect(d.box()).toBe('GMC');
    await d.key('Home');
    await d.key('Enter');
    expect(d.selected.value).toBe(0);
    expect([d.rows().length, d.box()]).toEqual([0, 'Acura']);
  });

  it('clears the typed text with Escape, then closes; the clear button empties the selection', async () => {
    const d = dropdown();
    await d.input.setValue('bu');
    await d.key('Enter');
    expect(d.selected.value).toBe(3);
    await d.input.setValue('for');
    await d.key('Escape');
    expect([d.box(), d.rows().length]).toEqual(['Buick', 10]);
    await d.key('Escape');
    expect(d.rows()).toHaveLength(0);
    await d.wrapper.find('[data-testid="dropdown-clear"]').trigger('click');
    expect([d.selected.value, d.box()]).toEqual([null, '']);
  });

  it('asks once for more options within three rows of the end, when the view has more', async () => {
    const d = dropdown(MAKES, { hasMore: true });
    await d.key('ArrowDown');
    await d.key('ArrowDown', 6);
    expect(d.events.loadMore).toBe(0);
    await d.key('ArrowDown');
    expect(d.events.loadMore).toBe(1);
    await d.key('ArrowDown', 2);
    expect(d.events.loadMore).toBe(1);
    const none = dropdown(MAKES, { hasMore: false });
    await none.key('ArrowDown');
    await none.key('End');
    expect(none.events.loadMore).toBe(0);
  });

  it('shows at most seven rows of 32 px', async () => {
    const d = dropdown();
    await d.key('ArrowDown');
    expect((d.wrapper.find('[role="listbox"]').element as HTMLElement).style.maxHeight).toBe('224px');
  });
});

describe('copy field', () => {
  it('copies its value and says "Copié" with a check mark for 2 s', async () => {
    vi.useFakeTimers();
    const writeText = vi.fn().mockResolvedValue(undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    const wrapper = mountWithPlugins(CopyField, { props: { value: 'fx_live_123', label: 'API key' } });
    const button = wrapper.find('[data-testid="copy-button"]');
    expect(button.attributes('title')).toBe('Copier');
    await button.trigger('click');
    await vi.waitFor(() => expect(button.attributes('title')).toBe('Copié'));
    expect(writeText).toHaveBeenCalledWith('fx_live_123');
    expect(button.find('i').classes()).toContain('pi-check');
    expect(wrapper.emitted('copy')).toEqual([['fx_live_123']]);
    vi.advanceTimersByTime(2000);
    await nextTick();
    expect(button.attributes('title')).toBe('Copier');
    expect(wrapper.find('input').classes()).toContain('fx-copy__input--mono');
  });

  it('falls back to the copy command when the clipboard is refused', async () => {
    Object.defineProperty(navigator, 'clipboard', { value: { writeText: vi.fn().mockRejectedValue(new Error('denied')) }, configurable: true });
    const execCommand = vi.fn(() => true);
    document.execCommand = execCommand;
    const wrapper = mountWithPlugins(CopyField, { props: { value: 'abc', monospace: false } });
    await wrapper.find('[data-testid="copy-button"]').trigger('click');
    await vi.waitFor(() => expect(wrapper.emitted('copy')).toEqual([['abc']]));
    expect(execCommand).toHaveBeenCalledWith('copy');
    expect(document.querySelector('textarea')).toBeNull();
  });
});

describe('choice box', () => {
  const options = [
    { value: 'CASH', label: 'Cash' },
    { value: 'CHECK', label: 'Check' },
    { value: 'OTHER', label: 'Other', disabled: true },
  ];

  it('keeps one choice with radio buttons', async () => {
    const wrapper = mountWithPlugins(ChoiceBox, { props: { options, modelValue: 'CASH' } });
    const inputs = wrapper.findAll('input');
    expect(inputs.map((i) => i.attributes('type'))).toEqual(['radio', 'radio', 'radio']);
    await inputs[1].setValue(true);
    expect(wrapper.emitted('update:modelValue')).toEqual([['CHECK']]);
    expect(inputs[2].attributes('disabled')).toBeDefined();
  });

  it('keeps several with check boxes', async () => {
    const wrapper = mountWithPlugins(ChoiceBox, { props: { options, multiple: true, modelValue: ['CASH'] } });
    const inputs = wrapper.findAll('input');
    expect(inputs.map((i) => (i.element as HTMLInputElement).checked)).toEqual([true, false, false]);
    await inputs[1].setValue(true);
    expect(wrapper.emitted('update:modelValue')!.at(-1)).toEqual([['CASH', 'CHECK']]);
    await wrapper.setProps({ modelValue: ['CASH', 'CHECK'] });
    await inputs[0].setValue(false);
    expect(wrapper.emitted('update:modelValue')!.at(-1)).toEqual([['CHECK']]);
  });
});
