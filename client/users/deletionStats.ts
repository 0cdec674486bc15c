// The workspace deletion dialog: what would be lost, and the word that confirms it.

/** The figures the server counts, in the order they are listed. */
export const DELETION_STAT_KEYS = ['users', 'customers', 'worksheets', 'invoices', 'mechs', 'products', 'services'] as const;
export type DeletionStatKey = (typeof DELETION_STAT_KEYS)[number];
export type DeletionStats = Partial<Record<DeletionStatKey, number>>;

/** The same word in both languages. */
export const DELETION_CONFIRM_WORD = 'SUPPRIMER';

/** One line per figure that is not zero. */
export function deletionStatLines(stats: DeletionStats | null | undefined): { key: DeletionStatKey; count: number }[] {
  return DELETION_STAT_KEYS.map((key) => ({ key, count: Number(stats?.[key] ?? 0) })).filter((line) => line.count > 0);
}

/** Only the exact word confirms: no other case, no spaces around it. */
export const isDeletionConfirmed = (typed: string): boolean => typed === DELETION_CONFIRM_WORD;
