// Build-time settings of the interface.
export const APP_VERSION = '0.46.0';
export const APP_COMMIT: string = typeof __APP_COMMIT__ === 'string' ? __APP_COMMIT__ : 'unknown';
export const API_BASE_URL: string = import.meta.env.VITE_API_BASE_URL || '/api';
export const SUPPORT_EMAIL: string = import.meta.env.VITE_SUPPORT_EMAIL || 'support@ferrovex.app';
export const PUBLIC_SITE_URL = 'https://ferrovex.app';
export const TERMS_URL = 'https://ferrovex.app/terms';
export const PRIVACY_URL = 'https://ferrovex.app/privacy';
/** Where the program can be downloaded again when it cannot restart itself into an update. */
export const DOWNLOAD_URL: string = import.meta.env.VITE_DOWNLOAD_URL || 'https://ferrovex.app/download';
