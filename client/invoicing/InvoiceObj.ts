import dayjs from 'dayjs';
import { BaseObj, type Plain } from '../core/records/BaseObj';

export interface TaxGroupRef {
  id?: number;
  [key: string]: unknown;
}

/** An invoice as it travels. */
export type InvoiceRecord = {
  uuid?: string;
  invoiceId?: number;
  issuedAt: string;
  dueAt: string;
  taxGroup: TaxGroupRef | null;
  poNumber: string;
  customer?: Plain;
  address?: Plain;
  context?: unknown;
  customerTaxId?: string | null;
};

/** A new invoice is issued today and due in 30 days, with no tax group and no purchase-order number. */
export function invoiceDefaults(today = dayjs()): Pick<InvoiceRecord, 'issuedAt' | 'dueAt' | 'taxGroup' | 'poNumber'> {
  return {
    issuedAt: today.format('YYYY-MM-DD'),
    dueAt: today.add(30, 'day').format('YYYY-MM-DD'),
    taxGroup: null,
    poNumber: '',
  };
}

// Its fields are the record's (see BaseObj).
export interface InvoiceObj extends InvoiceRecord {}

/** An invoice as the forms edit it. Invoices are never deleted from the interface: they are voided. */
export class InvoiceObj extends BaseObj<InvoiceRecord> {
  constructor(data: Partial<InvoiceRecord> | Plain = {}) {
    super({ ...invoiceDefaults(), ...data });
  }

  create(): Promise<InvoiceRecord> {
    const { customer, address, dueAt, issuedAt, context, customerTaxId, poNumber, taxGroup } = this.toJSON();
    return this.createAt(
      '/invoices',
      { customer, address, dueAt, issuedAt, context, customerTaxId, poNumber, taxGroup: taxGroup?.id ? taxGroup : null },
      ['uuid', 'invoiceId'],
    );
  }

  update(): Promise<InvoiceRecord> {
    return this.updateAt(`/invoices/${encodeURIComponent(String(this.uuid))}`, this.toJSON());
  }
}
