export const ErrorTypeStatus = {
  BAD_REQUEST: 400,
  VALIDATION: 400,
  UNAUTHORIZED: 401,
  FORBIDDEN: 403,
  NOT_FOUND: 404,
  CONFLICT: 409,
  RATE_LIMIT: 429,
  UPGRADE_REQUIRED: 426,
  INTERNAL: 500,
  DATABASE: 500,
  API_ERROR: 500,
  UNDEFINED: 500,
  NETWORK_ERROR: 503,
} as const;

export type ErrorType = keyof typeof ErrorTypeStatus | 'UNKNOWN' | 'DATABASE_ERROR';
export type ErrorSource = 'INTERNAL' | 'CLIENT' | 'NETWORK' | 'UNKNOWN';

export const AuthErrorCode = [
  'AUTH_TOKEN_EXPIRED',
  'AUTH_USER_NOT_FOUND',
  'AUTH_INVALID_TOKEN',
  'AUTH_NO_TOKEN',
  'AUTH_INVALID_CREDENTIALS',
  'AUTH_SESSION_EXPIRED',
  'AUTH_INSUFFICIENT_PERMISSIONS',
  'AUTH_LOGOUT_FAILED',
] as const;
export type AuthErrorCode = (typeof AuthErrorCode)[number];

/** Types that mean the server failed on its side: shown with the copyable support code. */
export const INTERNAL_ERROR_TYPES: readonly string[] = ['INTERNAL', 'UNDEFINED', 'API_ERROR', 'DATABASE_ERROR'];

export interface ValidationIssue {
  field: string;
  message: string;
}
