import { reactive } from 'vue';

export type ToastType = 'info' | 'success' | 'error' | 'warning' | 'loading';

export interface ToastOptions {
  title?: string;
  message?: string;
  footer?: string;
  type?: ToastType;
  /** Milliseconds; 0 keeps it until closed. */
  duration?: number;
  action?: { label: string; onClick: () => void };
  closable?: boolean;
  /** Called when the user closes it (not when it expires or is removed by code). */
  onClose?: () => void;
  /** Share of a task done, from 0 to 1, drawn as a bar. */
  progress?: number;
}

export interface Toast extends Required<Pick<ToastOptions, 'type' | 'duration' | 'closable'>>, Omit<ToastOptions, 'type' | 'duration' | 'closable'> {
  id: string;
  /** Time left on the countdown, in ms, and when it last (re)started. */
  remaining: number;
  startedAt: number;
  paused: boolean;
}

export const MAX_VISIBLE_TOASTS = 3;
const DEFAULT_DURATION = 3000;

/** Every notification, newest first. */
export const notifications = reactive<Toast[]>([]);
const timers = new Map<string, ReturnType<typeof setTimeout>>();

function schedule(item: Toast): void {
  clearTimeout(timers.get(item.id));
  if (item.duration > 0) timers.set(item.id, setTimeout(() => removeToast(item.id), item.remaining));
}

export function toast(options: ToastOptions): string {
  const id = Math.random().toString(36).slice(2) + Date.now().toString(36);
  const duration = options.duration ?? DEFAULT_DURATION;
  const item: Toast = {
    ...options,
    id,
    type: options.type ?? 'info',
    duration,
    closable: options.closable ?? true,
    remaining: duration,
    startedAt: Date.now(),
    paused: false,
  };
  notifications.unshift(item);
  schedule(notifications[0]);
  return id;
}

export function removeToast(id: string): void {
  clearTimeout(timers.get(id));
  timers.delete(id);
  const index = notifications.findIndex((n) => n.id === id);
  if (index >= 0) notifications.splice(index, 1);
}

/** The user closes it. */
export function dismissToast(id: string): void {
  const item = notifications.find((n) => n.id === id);
  removeToast(id);
  item?.onClose?.();
}

/** Changes a shown notification's progress. */
export function setToastProgress(id: string, progress: number): void {
  const item = notifications.find((n) => n.id === id);
  if (item) item.progress = progress;
}

/** Stops the countdown, keeping the time left. */
export function pauseToast(id: string): void {
  const item = notifications.find((n) => n.id === id);
  if (!item || item.paused || item.duration <= 0) return;
  clearTimeout(timers.get(id));
  item.remaining = Math.max(0, item.remaining - (Date.now() - item.startedAt));
  item.paused = true;
}

export function resumeToast(id: string): void {
  const item = notifications.find((n) => n.id === id);
  if (!item || !item.paused) return;
  item.paused = false;
  item.startedAt = Date.now();
  schedule(item);
}
