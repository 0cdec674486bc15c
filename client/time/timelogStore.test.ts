import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { nextTick } from 'vue';

vi.mock('./timelogService', () => ({ clockIn: vi.fn(), clockOut: vi.fn(), getAll: vi.fn() }));
vi.mock('../core/session/useAuth', () => ({ useAuth: () => ({ session: { user: { uuid: 'me' } } }) }));
import { clockIn, clockOut, getAll } from './timelogService';
import { useTimelog } from './timelogStore';

beforeEach(() => {
  setActivePinia(createPinia());
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2026-03-04T09:05:00Z'));
  vi.mocked(clockIn).mockReset();
  vi.mocked(clockOut).mockReset();
  vi.mocked(getAll).mockReset();
});
afterEach(() => vi.useRealTimers());

describe('the clock', () => {
  it('keeps the open logs and runs one tick for all of them, only while one is open', async () => {
    vi.mocked(getAll).mockResolvedValue([
      { id: 1, startTime: '2026-03-04T08:00:00Z', endTime: null },
      { id: 2, startTime: '2026-03-04T07:00:00Z', endTime: '2026-03-04T07:30:00Z' },
    ]);
    const spy = vi.spyOn(globalThis, 'setInterval');
    const clock = useTimelog();
    await clock.initialize();
    await clock.initialize(); // once per user
    expect(getAll).toHaveBeenCalledTimes(1);
    expect(getAll).toHaveBeenCalledWith({ uuid: 'me' });
    expect(clock.logs.map((l) => l.id)).toEqual([1]);
    await nextTick();
    expect(spy).toHaveBeenCalledTimes(1);
    expect(clock.totalSeconds).toBe(65 * 60);
    vi.advanceTimersByTime(59_000);
    expect(clock.totalSeconds).toBe(65 * 60 + 59);

    vi.mocked(clockOut).mockResolvedValue(undefined);
    expect(await clock.clockOut(clock.logs[0]!)).toBe(true);
    await nextTick();
    expect(clock.logs).toEqual([]);
    const now = clock.now;
    vi.advanceTimersByTime(5_000);
    expect(clock.now).toBe(now);
    spy.mockRestore();
  });

  it('clocks out of the open log before clocking in, and fails silently', async () => {
    const clock = useTimelog();
    clock.logs = [{ id: 1, startTime: '2026-03-04T08:00:00Z', entryId: 7 }];
    vi.mocked(clockOut).mockResolvedValue(undefined);
    vi.mocked(clockIn).mockResolvedValue({ id: 2, startTime: '2026-03-04T09:05:00Z', entryId: 8 });
    await clock.clockIn('ws', 8);
    expect(clockOut).toHaveBeenCalledWith(expect.objectContaining({ id: 1 }));
    expect(clock.logs.map((l) => l.id)).toEqual([2]);
    expect(clock.openOn(8)?.id).toBe(2);

    vi.mocked(clockIn).mockRejectedValue(new Error('offline'));
    vi.mocked(clockOut).mockRejectedValue(new Error('offline'));
    expect(await clock.clockIn('ws', 9)).toBeNull();
    expect(clock.logs.map((l) => l.id)).toEqual([2]);
  });
});
