import { api, dataOf } from '../api/api';
import { APP_COMMIT, APP_VERSION } from '../config';

/** "v0.46.0 (73a55e8)": the version and the build's short commit. */
export const versionText = (): string => `v${APP_VERSION} (${APP_COMMIT})`;

/** Compares the server's version with this client's; a mismatch is only worth a console warning. */
export async function checkServerVersion(): Promise<boolean> {
  try {
    const { version } = dataOf(await api.get<{ version: string }>('/health'));
    const inSync = version === APP_VERSION;
    if (!inSync) console.warn(`Server version ${version} differs from client version ${APP_VERSION}`);
    return inSync;
  } catch {
    return false;
  }
}
