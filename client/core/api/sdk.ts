import { FerrovexSDK, type SDKConfig } from './FerrovexSDK';

let instance: FerrovexSDK | null = null;
let pending: Promise<FerrovexSDK> | null = null;

/** Creates the one API client; later calls get the same instance (or the same pending creation). */
export function initSDK(config: SDKConfig | (() => SDKConfig)): Promise<FerrovexSDK> {
  if (instance) return Promise.resolve(instance);
  if (!pending) {
    pending = Promise.resolve()
      .then(() => new FerrovexSDK(typeof config === 'function' ? config() : config))
      .then(
        (sdk) => {
          instance = sdk;
          return sdk;
        },
        (error) => {
          pending = null;
          throw error;
        },
      );
  }
  return pending;
}

export function getSDK(): Promise<FerrovexSDK> {
  if (instance) return Promise.resolve(instance);
  if (pending) return pending;
  return Promise.reject(new Error('SDK not initialized. Call initSDK() before using getSDK().'));
}

/** Forgets the instance (tests). */
export function resetSDK(): void {
  instance = null;
  pending = null;
}
