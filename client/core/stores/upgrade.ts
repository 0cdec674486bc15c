import { defineStore } from 'pinia';
import { ref } from 'vue';

/** Set when the server refuses this version; lasts until the program restarts or the page reloads. */
export const useUpgradeStore = defineStore('upgrade', () => {
  const upgradeRequired = ref(false);
  const upgradeMinVersion = ref('');
  function require(minVersion: string): void {
    upgradeRequired.value = true;
    upgradeMinVersion.value = minVersion;
  }
  return { upgradeRequired, upgradeMinVersion, require };
});
