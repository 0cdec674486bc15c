import { defineStore } from 'pinia';
import { ref } from 'vue';
import { api, dataOf } from '../api/api';
import type { z } from 'zod';
import { deviceTimeZone } from './dates';
import type { accountPreferencesSchema } from '../rules/fieldRules';

/** The workspace's preferences record (its field rules sit with the other shared rules). */
export type AccountPreferences = z.infer<typeof accountPreferencesSchema>;

export const defaultAccountPreferences = (): AccountPreferences => ({
  dateTime: { dateFormat: 'MM/DD/YYYY', timeFormat: 'HH:mm', timezone: deviceTimeZone() },
  language: 'fr-CA',
  currency: 'CAD',
  invoiceStartNumber: 1,
  worksheetStartNumber: 1,
  showCustomerTaxId: true,
});

/** The server's record over the defaults (the date-time part merged field by field). */
export function mergeAccountPreferences(base: AccountPreferences, incoming: Partial<AccountPreferences> | null | undefined): AccountPreferences {
  if (!incoming || typeof incoming !== 'object') return base;
  return { ...base, ...incoming, dateTime: { ...base.dateTime, ...(incoming.dateTime ?? {}) } };
}

/** The workspace's preferences, shared by all its members. */
export const useAccountPreferences = defineStore('accountPreferences', () => {
  const preferences = ref<AccountPreferences>(defaultAccountPreferences());
  const loading = ref(false);

  async function fetchPreferences(): Promise<void> {
    loading.value = true;
    try {
      const account = dataOf(await api.get<{ preferences?: AccountPreferences }>('/accounts'));
      preferences.value = mergeAccountPreferences(preferences.value, account?.preferences);
    } catch {
      /* keeps its values */
    } finally {
      loading.value = false;
    }
  }

  /** Saves the whole record; resolves true once the server accepted it. */
  async function updatePreferences(record: AccountPreferences): Promise<boolean> {
    loading.value = true;
    try {
      await api.put('/account/preferences', record);
      preferences.value = mergeAccountPreferences(preferences.value, record);
      return true;
    } catch {
      return false;
    } finally {
      loading.value = false;
    }
  }

  return { preferences, loading, fetchPreferences, updatePreferences };
});
