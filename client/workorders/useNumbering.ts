// The numbering of work orders: the workspace preference `worksheetStartNumber`, saved with the
// whole preferences record so that the other preferences stay as they are.
import { ref } from 'vue';
import { api, dataOf } from '../core/api/api';
import { check } from '../core/rules/check';
import { accountPreferencesSchema } from '../core/rules/fieldRules';
import { useAccountPreferences, type AccountPreferences } from '../core/i18n/accountPreferences';

/** What the form holds until the preferences arrive. */
const BEFORE_LOAD = { invoiceStartNumber: 1, worksheetStartNumber: 1, language: 'en' };

export function useNumbering() {
  const store = useAccountPreferences();
  const preferences = ref<AccountPreferences>({ ...store.preferences, ...BEFORE_LOAD });
  const loading = ref(false);
  const failed = ref(false);

  async function load(): Promise<void> {
    loading.value = true;
    try {
      const answer = dataOf(await api.get<{ preferences?: AccountPreferences }>('/account/preferences'));
      preferences.value = { ...preferences.value, ...answer?.preferences };
      failed.value = false;
    } catch {
      failed.value = true;
    } finally {
      loading.value = false;
    }
  }

  /** Sends the whole record; resolves true once the server took it. */
  async function save(): Promise<boolean> {
    let record: AccountPreferences;
    try {
      record = check(accountPreferencesSchema, preferences.value);
    } catch {
      return false;
    }
    return store.updatePreferences(record);
  }

  return { preferences, loading, failed, load, save };
}
