/// <reference types="vite/client" />
declare const __APP_COMMIT__: string;

interface ImportMetaEnv {
  readonly VITE_API_BASE_URL?: string;
  readonly VITE_SUPPORT_EMAIL?: string;
  readonly VITE_DOWNLOAD_URL?: string;
}

declare module '*.vue' {
  import type { DefineComponent } from 'vue';
  const component: DefineComponent<object, object, unknown>;
  export default component;
}

/** The gazetteer's cities of the offered countries: [name, country code, state code, latitude, longitude]. */
declare module 'virtual:address-cities' {
  const rows: [string, string, string, string, string][];
  export default rows;
}
