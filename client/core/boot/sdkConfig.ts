import type { SDKConfig } from '../api/FerrovexSDK';
import { localTokenStorage } from '../api/TokenStorage';
import { API_BASE_URL, APP_VERSION } from '../config';
import { platformKind } from '../platform';
import { scheduleSessionLogout } from '../session/sessionExpiry';
import { useUpgradeStore } from '../stores/upgrade';

export function sdkConfig(): SDKConfig {
  return {
    baseUrl: API_BASE_URL,
    tokenStorage: localTokenStorage,
    appVersion: APP_VERSION,
    appPlatform: platformKind(),
    onUpgradeRequired: (minVersion) => useUpgradeStore().require(minVersion),
    onSessionExpired: scheduleSessionLogout,
  };
}
