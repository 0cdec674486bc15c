import { ErrorTypeStatus, type ErrorSource, type ErrorType, type ValidationIssue } from './errorTypes';

export type ErrorDetails = Record<string, unknown> | ValidationIssue[];

export interface ErrorEnvelope {
  message: string;
  type: ErrorType;
  source: ErrorSource;
  details?: ErrorDetails;
  timestamp?: string;
  correlationId?: string;
  statusCode?: number;
  code?: string;
}

/** The one error class of the interface. */
export class FerrovexError extends Error {
  override readonly name = 'FerrovexError';
  readonly type: ErrorType;
  readonly source: ErrorSource;
  readonly details?: ErrorDetails;
  readonly timestamp: string;
  readonly correlationId?: string;
  readonly statusCode: number;
  readonly code?: string;

  constructor(
    message: string,
    type: ErrorType = 'UNKNOWN',
    source: ErrorSource = 'UNKNOWN',
    details?: ErrorDetails,
    extra: { timestamp?: string; correlationId?: string; statusCode?: number; code?: string } = {},
  ) {
    super(message);
    this.type = type;
    this.source = source;
    this.details = details;
    this.timestamp = extra.timestamp ?? new Date().toISOString();
    this.correlationId = extra.correlationId;
    this.statusCode = extra.statusCode ?? (ErrorTypeStatus as Record<string, number>)[type] ?? 500;
    this.code = extra.code;
  }

  static fromEnvelope(body: ErrorEnvelope, status?: number): FerrovexError {
    return new FerrovexError(body.message, body.type, body.source, body.details, {
      timestamp: body.timestamp,
      correlationId: body.correlationId,
      statusCode: body.statusCode ?? status,
      code: body.code,
    });
  }

  /** The error a failed answer stands for: the server's envelope as it is, or an internal error around the body. */
  static fromAnswerBody(body: unknown, status: number): FerrovexError {
    const b = body as Partial<ErrorEnvelope> | null;
    if (b && typeof b === 'object' && b.message !== undefined && b.type && b.source) {
      return FerrovexError.fromEnvelope(b as ErrorEnvelope, status);
    }
    const message = b && typeof b === 'object' && typeof b.message === 'string' ? b.message : 'Unknown error';
    return new FerrovexError(message, 'INTERNAL', 'UNKNOWN', { originalError: body }, { statusCode: status });
  }
}

export const isFerrovexError = (e: unknown): e is FerrovexError => e instanceof FerrovexError;
