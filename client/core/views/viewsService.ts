// Requests of saved views.
import { api, dataOf } from '../api/api';
import { check } from '../rules/check';
import { savedViewSchema, viewOrderSchema } from '../rules/fieldRules';

export interface SavedView {
  id: string;
  uuid: string;
  name: string;
  icon?: string | null;
  route: string;
  params: Record<string, unknown>;
  pinned: boolean;
  isShared: boolean;
  order: number;
  userId?: string;
  accountId?: string;
  createdAt?: string;
  updatedAt?: string;
}

export interface ViewInput {
  name: string;
  route: string;
  params: Record<string, unknown>;
  pinned: boolean;
  isShared: boolean;
}

const path = (uuid: string) => `/views/${encodeURIComponent(uuid)}`;

/** The view as sent: checked against the saved-view rules first. */
function body(input: ViewInput): ViewInput {
  const { name, route, params, pinned, isShared } = check(savedViewSchema, input);
  return { name, route, params, pinned, isShared };
}

export const loadViews = async (): Promise<SavedView[]> => {
  const answer = dataOf(await api.get<SavedView[]>('/views'));
  return Array.isArray(answer) ? answer : [];
};

export const createView = async (input: ViewInput): Promise<SavedView> => dataOf(await api.post<SavedView>('/views', body(input)));

export const updateView = async (uuid: string, input: ViewInput): Promise<SavedView> => dataOf(await api.put<SavedView>(path(uuid), body(input)));

export const deleteView = async (uuid: string): Promise<void> => void (await api.delete(path(uuid)));

export const pinView = async (uuid: string, pinned: boolean): Promise<SavedView> =>
  dataOf(await api.patch<SavedView>(`${path(uuid)}/pin`, { pinned }));

/** Sends every view's uuid with its new position; answers the list in its new order. */
export const reorderViews = async (order: { uuid: string; order: number }[]): Promise<SavedView[]> =>
  dataOf(await api.put<SavedView[]>('/views/reorder', check(viewOrderSchema, order)));
