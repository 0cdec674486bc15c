/** Hands a failure to error reporting; this build reports to the console only. */
export function reportError(error: unknown, context: string, extra: Record<string, unknown> = {}): void {
  console.warn(`[${context}]`, error, extra);
}
