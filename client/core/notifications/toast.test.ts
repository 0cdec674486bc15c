import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { notifications, pauseToast, removeToast, resumeToast, toast } from './toast';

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
});
