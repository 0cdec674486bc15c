import dayjs from 'dayjs';
import { BaseObj, type Plain } from '../core/records/BaseObj';

export interface TaxGroupRef {
  id?: number;
  [key: string]: unknown;
}

/** A new invoice is issued today and due in 30 days, with no tax group and no purchase-order number. */
export function invoiceDefaults(today = dayjs()): Plain {
  return {
    issuedAt: today.format('YYYY-MM-DD'),
    dueAt: today.add(30, 'day').format('YYYY-MM-DD'),
    taxGroup: null,
    poNumber: '',
  };
}

export class InvoiceObj extends BaseObj {
  declare uuid?: string;
  declare invoiceId?: number;
  declare issuedAt: string;
  declare dueAt: string;
  declare taxGroup: TaxGroupRef | null;
  declare poNumber: string;
  declare customer?: Plain;
  declare address?: Plain;
  declare context?: unknown;
  declare customerTaxId?: string | null;

  constructor(data: Plain = {}) {
    super({ ...invoiceDefaults(), ...data });
  }

  override create(): Promise<Plain> {
    const json = this.toJSON();
    const taxGroup = json.taxGroup as TaxGroupRef | null;
    return this.createAt(
      '/invoices',
      {
        customer: json.customer,
        address: json.address,
        dueAt: json.dueAt,
        issuedAt: json.issuedAt,
        context: json.context,
        customerTaxId: json.customerTaxId,
        poNumber: json.poNumber,
        taxGroup: taxGroup?.id ? taxGroup : null,
      },
      ['uuid', 'invoiceId'],
    );
  }

  override update(): Promise<Plain> {
    return this.updateAt(`/invoices/${encodeURIComponent(String(this.uuid))}`, this.toJSON());
  }

  /** The record's plain form; invoices are loaded by the invoice service. */
  override read(): Promise<Plain> {
    return Promise.resolve(this.toPlainObject());
  }

  /** Invoices are never deleted from the interface: they are voided. */
  override delete(): Promise<void> {
    return Promise.resolve();
  }
}
