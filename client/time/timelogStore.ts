// The clock: the signed-in user's open time logs, and the one 1-second tick every running time reads.
import { defineStore, storeToRefs } from 'pinia';
import { computed, ref, watch } from 'vue';
import { useAuth } from '../core/session/useAuth';
import { elapsedSeconds } from './timeArithmetic';
import { clockIn as requestClockIn, clockOut as requestClockOut, getAll, type TimelogRecord } from './timelogService';

export const useTimelog = defineStore('timelog', () => {
  const logs = ref<TimelogRecord[]>([]);
  /** The ids of logs whose clock-out is running. */
  const closing = ref<Set<number>>(new Set());
  const now = ref(Date.now());
  let tick: ReturnType<typeof setInterval> | null = null;
  let loadedFor: string | null = null;

  // One tick for the whole application, running only while some log is open.
  watch(
    () => logs.value.length > 0,
    (running) => {
      if (running && !tick) {
        now.value = Date.now();
        tick = setInterval(() => (now.value = Date.now()), 1000);
      } else if (!running && tick) {
        clearInterval(tick);
        tick = null;
      }
    },
    { immediate: true },
  );

  const secondsOf = (log: TimelogRecord) => elapsedSeconds(log.startTime, now.value);
  const totalSeconds = computed(() => logs.value.reduce((sum, log) => sum + secondsOf(log), 0));

  /** Once per signed-in user: that user's open logs. Failures leave the clock empty. */
  async function initialize(): Promise<void> {
    const uuid = useAuth().session?.user?.uuid;
    if (!uuid || loadedFor === uuid) return;
    loadedFor = uuid;
    try {
      const items = await getAll({ uuid });
      logs.value = items.filter((log) => !log.endTime);
    } catch {
      loadedFor = null;
    }
  }

  /** Follows the session: loads at sign-in, empties at sign-out. */
  function follow(): void {
    const { session } = storeToRefs(useAuth());
    watch(
      () => session.value?.user?.uuid,
      (uuid) => {
        if (uuid) void initialize();
        else {
          loadedFor = null;
          logs.value = [];
        }
      },
      { immediate: true },
    );
  }

  /** Closes the user's first open log, then opens one on the task. Failures are silent. */
  async function clockIn(worksheetUuid: string, entryId: number | null): Promise<TimelogRecord | null> {
    try {
      const open = logs.value[0];
      if (open) await clockOut(open);
      const log = await requestClockIn(worksheetUuid, entryId);
      logs.value = [log];
      return log;
    } catch {
      return null;
    }
  }

  /** Ends a log and takes it off the clock. Failures are silent. */
  async function clockOut(log: TimelogRecord): Promise<boolean> {
    if (log.id === undefined || closing.value.has(log.id)) return false;
    const id = log.id;
    closing.value = new Set(closing.value).add(id);
    try {
      await requestClockOut(log);
      logs.value = logs.value.filter((l) => l.id !== id);
      return true;
    } catch {
      return false;
    } finally {
      const next = new Set(closing.value);
      next.delete(id);
      closing.value = next;
    }
  }

  /** The user's open log on a task, if any. */
  const openOn = (entryId: number | null | undefined) => (entryId == null ? undefined : logs.value.find((l) => l.entryId === entryId));

  return { logs, closing, now, totalSeconds, secondsOf, initialize, follow, clockIn, clockOut, openOn };
});
