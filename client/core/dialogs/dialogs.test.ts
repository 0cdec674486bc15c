import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { defineComponent, h, nextTick, ref, type Component } from 'vue';
import { createPinia, setActivePinia } from 'pinia';
import { mountWithPlugins, startTranslations } from '../testing';
import AppDialog from './AppDialog.vue';
import AppDrawer from './AppDrawer.vue';
import FilteredDropdown from '../forms/FilteredDropdown.vue';
import { clampDrawerWidth } from './drawerWidth';
import { confirmAction } from './confirm';
import type { PageAction } from '../frame/pageActions';

beforeAll(() => startTranslations());
beforeEach(() => setActivePinia(createPinia()));
afterEach(() => {
  vi.useRealTimers();
  document.body.innerHTML = '';
});

const $ = <E extends Element = HTMLElement>(selector: string) => document.querySelector<E>(selector);

describe('dialogs', () => {
  function openDialog() {
    const visible = ref(true);
    const wrapper = mountWithPlugins(
      defineComponent({
        setup: () => () =>
          h(AppDialog, { visible: visible.value, 'onUpdate:visible': (v: boolean) => (visible.value = v), title: 'Edit view' }, () => h('p', 'body')),
      }),
    );
    return { visible, wrapper };
  }

  it('shakes for 500 ms on a click beside it instead of closing', async () => {
    vi.useFakeTimers();
    const { visible } = openDialog();
    await nextTick();
    $('[data-testid="dialog-mask"]')!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    await nextTick();
    expect(visible.value).toBe(true);
    expect($('.fx-dialog')!.classList).toContain('fx-dialog--shake');
    vi.advanceTimersByTime(499);
    await nextTick();
    expect($('.fx-dialog')!.classList).toContain('fx-dialog--shake');
    vi.advanceTimersByTime(1);
    await nextTick();
    expect($('.fx-dialog')!.classList).not.toContain('fx-dialog--shake');
  });

  it('does not shake for a click inside it, and closes from its close button or Escape', async () => {
    const { visible } = openDialog();
    await nextTick();
    $('.fx-dialog p')!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    await nextTick();
    expect($('.fx-dialog')!.classList).not.toContain('fx-dialog--shake');
    expect($('[role="dialog"] h2')!.textContent).toBe('Edit view');
    $<HTMLButtonElement>('.fx-dialog__close')!.click();
    expect(visible.value).toBe(false);
    visible.value = true;
    await nextTick();
    document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    expect(visible.value).toBe(false);
  });
});

describe('the keyboard in drawers and dialogs', () => {
  const press = (key: string, shiftKey = false) => document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key, shiftKey, bubbles: true, cancelable: true }));

  it.each([
    ['a dialog', AppDialog as Component],
    ['a drawer', AppDrawer as Component],
  ])('%s takes the focus, keeps Tab inside, closes with Escape and gives the focus back', async (_name, Panel) => {
    const visible = ref(false);
    mountWithPlugins(
      defineComponent({
        setup: () => () => [
          h('button', { id: 'opener', onClick: () => (visible.value = true) }, 'Open'),
          h(Panel, { visible: visible.value, 'onUpdate:visible': (v: boolean) => (visible.value = v), title: 'Edit' }, () => [h('input', { id: 'first' }), h('button', { id: 'last' }, 'Go')]),
        ],
      }),
    );
    const opener = $<HTMLButtonElement>('#opener')!;
    opener.focus();
    opener.click();
    await nextTick();
    await nextTick();
    expect(document.activeElement?.id).toBe('first');
    $<HTMLElement>('#last')!.focus();
    press('Tab');
    expect((document.activeElement as HTMLElement).dataset.close).toBe('true');
    press('Tab', true);
    expect(document.activeElement?.id).toBe('last');
    press('Escape');
    expect(visible.value).toBe(false);
    await nextTick();
    await nextTick();
    expect(document.activeElement).toBe(opener);
  });

  it('an Escape that closes a list inside a drawer leaves the drawer open; the next one closes it', async () => {
    const visible = ref(true);
    const options = [{ id: 1, name: 'Acura' }, { id: 2, name: 'Audi' }];
    mountWithPlugins(
      defineComponent({
        setup: () => () =>
          h(AppDrawer, { visible: visible.value, 'onUpdate:visible': (v: boolean) => (visible.value = v), title: 'Edit' }, () => [
            h(FilteredDropdown as Component, { options, optionLabel: 'name', optionValue: 'id', modelValue: null }),
          ]),
      }),
    );
    await nextTick();
    await nextTick();
    const box = document.querySelector<HTMLInputElement>('.fx-drawer input')!;
    box.focus();
    press('ArrowDown');
    await nextTick();
    expect(document.querySelectorAll('[role="option"]')).toHaveLength(2);
    press('Escape');
    await nextTick();
    expect([visible.value, document.querySelectorAll('[role="option"]').length]).toEqual([true, 0]);
    press('Escape');
    expect(visible.value).toBe(false);
  });
});

describe('drawers', () => {
  it.each([
    [100, 1000, 280],
    [500, 1000, 500],
    [950, 1000, 900],
    [600, 300, 270],
  ])('a width of %i px in a window of %i px becomes %i px', (width, windowWidth, result) => expect(clampDrawerWidth(width, windowWidth)).toBe(result));

  it('resizes from its left edge and puts secondary actions left of the primary ones', async () => {
    window.innerWidth = 1400;
    window.dispatchEvent(new Event('resize'));
    const save = vi.fn();
    const actions: PageAction[] = [
      { id: 'save', label: 'Save', position: 'primary', handler: save },
      { id: 'delete', label: 'Delete', position: 'secondary', variant: 'danger', disabled: true, handler: vi.fn() },
    ];
    mountWithPlugins(AppDrawer, { props: { visible: true, title: 'Customer', actions } });
    await nextTick();
    const drawer = $('[data-testid="drawer"]')!;
    expect(drawer.style.width).toBe('520px');
    $('[data-testid="drawer-edge"]')!.dispatchEvent(new MouseEvent('pointerdown', { bubbles: true }));
    window.dispatchEvent(new MouseEvent('pointermove', { clientX: 200 }));
    await nextTick();
    expect(drawer.style.width).toBe('1200px');
    window.dispatchEvent(new MouseEvent('pointermove', { clientX: 1300 }));
    await nextTick();
    expect(drawer.style.width).toBe('280px');
    window.dispatchEvent(new MouseEvent('pointerup'));
    window.dispatchEvent(new MouseEvent('pointermove', { clientX: 700 }));
    await nextTick();
    expect(drawer.style.width).toBe('280px');

    const [left, right] = [...document.querySelectorAll('.fx-drawer__actions > div')];
    expect(left.textContent).toContain('Delete');
    expect(left.querySelector('button')!.disabled).toBe(true);
    right.querySelector('button')!.click();
    expect(save).toHaveBeenCalled();
  });
});

describe('confirmation questions', () => {
  it.each([true, false])('answers %s as the question box does, asking in the current language', async (answer) => {
    const ask = vi.fn(() => answer);
    window.confirm = ask;
    expect(await confirmAction('views.confirm.delete')).toBe(answer);
    expect(ask).toHaveBeenCalledWith('Are you sure you want to delete this view?');
  });
});
