import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { mount } from '@vue/test-utils';
import { notifications, pauseToast, removeToast, resumeToast, toast } from './toast';
import ToastStack from './ToastStack.vue';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  [...notifications].forEach((n) => removeToast(n.id));
  vi.useRealTimers();
});

describe('notifications', () => {
  it('puts the newest first and removes each after its duration', () => {
    toast({ title: 'one' });
    toast({ title: 'two', duration: 5000 });
    expect(notifications.map((n) => n.title)).toEqual(['two', 'one']);
    vi.advanceTimersByTime(3000);
    expect(notifications.map((n) => n.title)).toEqual(['two']);
    vi.advanceTimersByTime(2000);
    expect(notifications).toHaveLength(0);
  });

  it('keeps a notification of duration 0 until closed', () => {
    const id = toast({ title: 'sticky', duration: 0 });
    vi.advanceTimersByTime(60_000);
    expect(notifications).toHaveLength(1);
    removeToast(id);
    expect(notifications).toHaveLength(0);
  });

  it('pauses the countdown while hovered and resumes with the time left', () => {
    const id = toast({ title: 'hover', duration: 3000 });
    vi.advanceTimersByTime(2000);
    pauseToast(id);
    vi.advanceTimersByTime(10_000);
    expect(notifications).toHaveLength(1);
    resumeToast(id);
    vi.advanceTimersByTime(900);
    expect(notifications).toHaveLength(1);
    vi.advanceTimersByTime(200);
    expect(notifications).toHaveLength(0);
  });

  it('tells its owner when the user closes it, but not when it expires', async () => {
    const stack = mount(ToastStack);
    const closedByUser = vi.fn();
    const expired = vi.fn();
    toast({ title: 'expires', duration: 1000, onClose: expired });
    toast({ title: 'closed', duration: 0, onClose: closedByUser });
    vi.advanceTimersByTime(1000);
    await stack.vm.$nextTick();
    await stack.get('[aria-label="Close"]').trigger('click');
    expect(notifications).toHaveLength(0);
    expect(closedByUser).toHaveBeenCalledOnce();
    expect(expired).not.toHaveBeenCalled();
    stack.unmount();
  });

  it('pauses while the pointer is over it: with 1 s left, leaving after 10 s removes it 1 s later', async () => {
    const stack = mount(ToastStack);
    toast({ title: 'saved', duration: 3000 });
    await stack.vm.$nextTick();
    vi.advanceTimersByTime(2000);
    const item = stack.find('[data-testid="toast"]');
    await item.trigger('mouseenter');
    expect(stack.find('.fx-toast__countdown').classes()).toContain('paused');
    vi.advanceTimersByTime(10_000);
    await item.trigger('mouseleave');
    vi.advanceTimersByTime(990);
    expect(notifications).toHaveLength(1);
    vi.advanceTimersByTime(20);
    await stack.vm.$nextTick();
    expect(stack.findAll('[data-testid="toast"]')).toHaveLength(0);
    stack.unmount();
  });
});
