import { t } from '../core/i18n/i18n';
import { toast } from '../core/notifications/toast';
import { isFerrovexError } from '../core/api/FerrovexError';
import { resolveErrorMessage } from '../core/api/errorMessage';
import type { PriceRecord } from './priceMath';
import { deletePrice } from './productService';

/**
 * A price switched off: one never stored is simply dropped; a stored one is deleted on the server first.
 * Tells the person how it went; true when the owner may let the price go.
 */
export async function dropPrice(price: PriceRecord): Promise<boolean> {
  if (price.id === undefined || price.id === null) return true;
  try {
    const answer = await deletePrice(price.id);
    toast(answer.copiedForInvoices ? { type: 'info', title: t('price.success.deletedWithCopy') } : { type: 'success', title: t('price.success.deleted') });
    return true;
  } catch (e) {
    toast({ type: 'error', title: isFerrovexError(e) && e.message ? resolveErrorMessage(e) : t('price.error.deleteFailed') });
    return false;
  }
}
