// Editing a status catalogue in place: rows are added to their group, edited with a copy kept for
// Cancel, saved, made default, coloured, moved and deleted. A new row lives only in the store until
// it is saved; reloading the catalogue ends every edit.
import { computed, shallowReactive, toRaw } from 'vue';
import { storeToRefs } from 'pinia';
import { hasTranslation, t } from '../core/i18n/i18n';
import { toast } from '../core/notifications/toast';
import { FerrovexError } from '../core/api/FerrovexError';
import type { StatusGroup } from '../core/domain/enums';
import { createStatus, deleteStatus, NEW_STATUS_COLOR, patchStatus, type StatusKind, type StatusRecord } from './statusService';
import { useEntryStatusStore, useWorksheetStatusStore } from './worksheetStore';

/** The text of "error." + key, else the fallback. */
const errorText = (key: string, fallback: string): string => (hasTranslation(`error.${key}`) ? t(`error.${key}`) : fallback);

/** A refused deletion of a work-order status, as toasts: one per error of a list, else the error's own. */
function toastRefusal(error: unknown): void {
  const details = error instanceof FerrovexError ? error.details : undefined;
  if (Array.isArray(details) && details.length) {
    for (const item of details as { name?: string; code?: string; message?: string }[]) {
      toast({ type: 'error', title: errorText(item.name ?? item.code ?? 'generic', item.message ?? t('error.generic')) });
    }
  } else if (error instanceof Error && error.message) {
    toast({ type: 'error', title: errorText(error.message, error.message) });
  } else {
    toast({ type: 'error', title: t('error.generic') });
  }
}

export function useStatusEditor(kind: StatusKind) {
  const store = kind === 'worksheet' ? useWorksheetStatusStore() : useEntryStatusStore();
  const { catalogue, loaded, failed } = storeToRefs(store as ReturnType<typeof useEntryStatusStore>);
  const withColor = kind === 'worksheet';
  /** The rows being edited, each with the copy Cancel puts back (null for a new row). */
  const copies = shallowReactive(new Map<StatusRecord, StatusRecord | null>());

  const groups = computed(() => Object.keys(catalogue.value));
  const rowsOf = (group: string): StatusRecord[] => catalogue.value[group] ?? [];
  const isEditing = (row: StatusRecord): boolean => !row.id || copies.has(toRaw(row));
  const reload = async () => {
    await store.fetch();
    copies.clear();
  };

  function add(group: StatusGroup): void {
    const row: StatusRecord = { name: '', group, isDefault: false, ...(withColor ? { color: NEW_STATUS_COLOR } : {}) };
    catalogue.value[group] = [...rowsOf(group), row];
  }

  function edit(row: StatusRecord): void {
    copies.set(toRaw(row), { ...toRaw(row) });
  }

  function removeFromGroup(row: StatusRecord): void {
    catalogue.value[row.group] = rowsOf(row.group).filter((r) => toRaw(r) !== toRaw(row));
  }

  function cancel(row: StatusRecord): void {
    const copy = copies.get(toRaw(row));
    copies.delete(toRaw(row));
    if (!row.id) removeFromGroup(row);
    else if (copy) Object.assign(row, copy);
  }

  /** Creates a new row or sends a saved one's name and default (and colour); the catalogue is read again. */
  async function save(row: StatusRecord): Promise<void> {
    const fields = { name: row.name, isDefault: row.isDefault, ...(withColor ? { color: row.color } : {}) };
    try {
      if (row.id) await patchStatus(kind, row.id, fields);
      else await createStatus(kind, { ...fields, group: row.group });
    } catch {
      return;
    }
    await reload();
  }

  /** Turned on for a saved row, the default is sent at once; turned off, with the next save. */
  async function setDefault(row: StatusRecord, on: boolean): Promise<void> {
    row.isDefault = on;
    if (!on || !row.id) return;
    try {
      await patchStatus(kind, row.id, { isDefault: true });
    } catch {
      return;
    }
    await reload();
  }

  /** A saved row's colour is sent at once. */
  async function setColor(row: StatusRecord, color: string): Promise<void> {
    if (!row.id) return;
    row.color = color;
    await patchStatus(kind, row.id, { color }).catch(() => undefined);
  }

  /** A row dropped at another place: every saved row of its group is sent its position, one after the other. */
  async function move(group: string, from: number, to: number): Promise<void> {
    const rows = [...rowsOf(group)];
    const [moved] = rows.splice(from, 1);
    if (!moved) return;
    rows.splice(to, 0, moved);
    catalogue.value[group] = rows;
    for (const [index, row] of rows.entries()) {
      if (!row.id) continue;
      row.order = index;
      await patchStatus(kind, row.id, { order: index }).catch(() => undefined);
    }
  }

  /** Deletes a saved row; it leaves the list only once the server agreed. */
  async function remove(row: StatusRecord): Promise<void> {
    try {
      await deleteStatus(kind, row.id);
    } catch (e) {
      if (withColor) toastRefusal(e);
      return;
    }
    removeFromGroup(row);
    if (withColor) toast({ type: 'success', title: t('success.statusDeleted') });
  }

  return { catalogue, loaded, failed, withColor, groups, rowsOf, isEditing, load: () => store.fetch(), add, edit, cancel, save, setDefault, setColor, move, remove };
}
