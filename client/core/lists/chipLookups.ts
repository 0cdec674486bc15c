// Names shown by filter chips for the uuids and ids filters hold: customers fetched once per uuid and
// kept; the users and categories lists fetched again each time a filter bar opens.
import { reactive, ref } from 'vue';
import { api, dataOf } from '../api/api';
import { customerShortName, userDisplayName, type CustomerLike, type UserLike } from '../domain/displayNames';

export const CUSTOMER_LOADING = 'Chargement...';
export const CUSTOMER_UNKNOWN = 'Client inconnu';

type UserRecord = UserLike & { uuid: string };

const listOf = <T>(answer: unknown): T[] => {
  if (Array.isArray(answer)) return answer as T[];
  const items = (answer as { items?: unknown; list?: unknown } | null)?.items ?? (answer as { list?: unknown } | null)?.list;
  return Array.isArray(items) ? (items as T[]) : [];
};

/** Customer uuid → name ("Chargement..." while asked, "Client inconnu" when it cannot be read). */
export const customerNames = reactive(new Map<string, string>());
export const users = ref<UserRecord[] | null>(null);
export const categories = ref<{ id: number | string; name: string }[] | null>(null);

let usersRequest: Promise<void> | null = null;
let categoriesRequest: Promise<void> | null = null;

export function ensureCustomers(uuids: string[]): void {
  for (const uuid of uuids) {
    if (customerNames.has(uuid)) continue;
    customerNames.set(uuid, CUSTOMER_LOADING);
    api
      .get<CustomerLike>(`/customers/${encodeURIComponent(uuid)}`)
      .then((answer) => customerNames.set(uuid, customerShortName(dataOf(answer) ?? {}) || CUSTOMER_UNKNOWN))
      .catch(() => customerNames.set(uuid, CUSTOMER_UNKNOWN));
  }
}

export function ensureUsers(): Promise<void> {
  usersRequest ??= api
    .get('/users')
    .then((answer) => void (users.value = listOf<UserRecord>(dataOf(answer))))
    .catch(() => void (users.value = []));
  return usersRequest;
}

export function ensureCategories(): Promise<void> {
  categoriesRequest ??= api
    .get('/categories')
    .then((answer) => void (categories.value = listOf(dataOf(answer))))
    .catch(() => void (categories.value = []));
  return categoriesRequest;
}

/** The user's display name, or "User not found" (its translation is given by the caller). */
export function userName(uuid: string, notFound: string): string {
  const user = users.value?.find((u) => u.uuid === uuid);
  return user ? userDisplayName(user) : notFound;
}

export const categoryName = (id: unknown): string => categories.value?.find((c) => String(c.id) === String(id))?.name ?? String(id);

/** Lets the next chip that needs them fetch the users and categories again (a filter bar opens). */
export function refreshLists(): void {
  usersRequest = null;
  categoriesRequest = null;
}

/** Forgets everything fetched (tests, sign-out). */
export function forgetLookups(): void {
  customerNames.clear();
  users.value = null;
  categories.value = null;
  usersRequest = null;
  categoriesRequest = null;
}
