import { defineStore } from 'pinia';
import { computed, ref } from 'vue';
import type { LocationQuery } from 'vue-router';
import { t } from '../i18n/i18n';
import { toast } from '../notifications/toast';
import { errorCodeText } from '../api/errorMessage';
import { confirmAction } from '../dialogs/confirm';
import { navigate } from '../router/navigate';
import { createView, deleteView, loadViews, pinView, reorderViews, updateView, type SavedView, type ViewInput } from './viewsService';
import { captureCurrentPage, viewUrl } from './viewLinks';

export interface ViewDialogState {
  /** The view being edited; none for a new one. */
  view: SavedView | null;
  draft: ViewInput;
}

const messageOf = (error: unknown): string => {
  const message = (error as { message?: unknown })?.message;
  return typeof message === 'string' && message ? errorCodeText(message) : '';
};

function fail(error: unknown, fallbackKey: string): never {
  toast({ type: 'error', title: t('error.title'), message: messageOf(error) || t(fallbackKey) });
  throw error;
}

/** The saved views of the signed-in user and the shared ones of the workspace, in the server's order. */
export const useViews = defineStore('views', () => {
  const views = ref<SavedView[]>([]);
  const loading = ref(false);
  const error = ref<string | null>(null);
  const dialog = ref<ViewDialogState | null>(null);

  const pinnedViews = computed(() => views.value.filter((v) => v.pinned));
  const unpinnedViews = computed(() => views.value.filter((v) => !v.pinned));
  /** Pinned views first, as the navigation lists them. */
  const navigationViews = computed(() => [...pinnedViews.value, ...unpinnedViews.value]);

  const replace = (view: SavedView) => void (views.value = views.value.map((v) => (v.uuid === view.uuid ? view : v)));

  async function load(): Promise<void> {
    loading.value = true;
    try {
      views.value = await loadViews();
      error.value = null;
    } catch (e) {
      error.value = messageOf(e) || t('error.failed_to_load');
      views.value = [];
    } finally {
      loading.value = false;
    }
  }

  async function create(input: ViewInput): Promise<SavedView> {
    try {
      const view = await createView(input);
      views.value = [...views.value, view];
      toast({ type: 'success', title: t('views.created'), message: view.name });
      return view;
    } catch (e) {
      return fail(e, 'views.error.create');
    }
  }

  async function update(uuid: string, input: ViewInput): Promise<SavedView> {
    try {
      const view = await updateView(uuid, input);
      replace(view);
      toast({ type: 'success', title: t('views.updated'), message: view.name });
      return view;
    } catch (e) {
      return fail(e, 'views.error.update');
    }
  }

  /** Deletes a view, after asking unless told not to; true once it is gone. */
  async function remove(view: SavedView, { ask = true } = {}): Promise<boolean> {
    if (ask && !(await confirmAction('views.confirm.delete'))) return false;
    try {
      await deleteView(view.uuid);
    } catch (e) {
      toast({ type: 'error', title: t('error.title'), message: messageOf(e) || t('views.error.delete') });
      return false;
    }
    views.value = views.value.filter((v) => v.uuid !== view.uuid);
    toast({ type: 'success', title: t('views.deleted'), message: view.name });
    return true;
  }

  async function togglePin(view: SavedView): Promise<void> {
    try {
      replace(await pinView(view.uuid, !view.pinned));
    } catch (e) {
      toast({ type: 'error', title: t('error.title'), message: messageOf(e) || t('views.error.pin') });
    }
  }

  /** Puts the views in the given order (uuids). */
  async function reorder(uuids: string[]): Promise<void> {
    try {
      views.value = await reorderViews(uuids.map((uuid, order) => ({ uuid, order })));
    } catch (e) {
      toast({ type: 'error', title: t('error.title'), message: messageOf(e) || t('views.error.reorder') });
    }
  }

  /** Whether a view can move one place up (-1) or down (1) among the views of its kind (pinned or not). */
  function canMove(view: SavedView, step: -1 | 1): boolean {
    const group = view.pinned ? pinnedViews.value : unpinnedViews.value;
    const at = group.findIndex((v) => v.uuid === view.uuid);
    return at >= 0 && at + step >= 0 && at + step < group.length;
  }

  /** Moves a view one place up or down among the views of its kind; the navigation keeps pinned views first. */
  async function move(view: SavedView, step: -1 | 1): Promise<void> {
    if (!canMove(view, step)) return;
    const group = (view.pinned ? pinnedViews.value : unpinnedViews.value).map((v) => v.uuid);
    const at = group.indexOf(view.uuid);
    [group[at], group[at + step]] = [group[at + step], group[at]];
    const others = (view.pinned ? unpinnedViews.value : pinnedViews.value).map((v) => v.uuid);
    await reorder(view.pinned ? [...group, ...others] : [...others, ...group]);
  }

  function openAddDialog(path: string, query: LocationQuery): void {
    dialog.value = { view: null, draft: { name: '', ...captureCurrentPage(path, query), pinned: false, isShared: false } };
  }

  function openEditDialog(view: SavedView): void {
    const { name, route, params, pinned, isShared } = view;
    dialog.value = { view, draft: { name, route, params: params ?? {}, pinned, isShared } };
  }

  const closeDialog = () => void (dialog.value = null);

  /** Forgets the signed-in user's views (at sign-out). */
  function forget(): void {
    views.value = [];
    error.value = null;
    dialog.value = null;
  }

  const openView = (view: SavedView) => navigate(viewUrl(view));

  return {
    views,
    loading,
    error,
    dialog,
    pinnedViews,
    unpinnedViews,
    navigationViews,
    load,
    create,
    update,
    remove,
    togglePin,
    reorder,
    canMove,
    move,
    openAddDialog,
    openEditDialog,
    closeDialog,
    openView,
    forget,
  };
});
