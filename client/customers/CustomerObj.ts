import { BaseObj, type Plain } from '../core/records/BaseObj';
import { formatPhone } from '../core/records/formatters';
import { AddressObj, type AddressRecord } from './AddressObj';
import { getCustomer, getCustomerAddresses, type CustomerDraft, type CustomerRecord } from './customerService';

/**
 * The record's phone formatter, except that a number of more than eleven digits is kept as entered:
 * the mobile rule allows up to fifteen, and the shared formatter would cut the extra ones.
 */
const formatMobile = (value: string): string => (value.replace(/\D/g, '').length > 11 ? value : formatPhone(value));

// Its fields are the record's (see BaseObj).
export interface CustomerObj extends CustomerRecord {}

/** A customer as the forms edit it; the customer drawer saves it through the customer service. */
export class CustomerObj extends BaseObj<CustomerRecord> {
  /** From a draft, or from what the server answered (its extra fields kept as they are). */
  constructor(data: CustomerDraft | Plain = {}) {
    const { address, ...fields } = data as CustomerDraft;
    super({ ...fields, email: fields.email ?? null });
    this.addFormatter('phone', formatMobile);
    this.applyFormat('mobile', 'phone');
    this.setAddress(address ?? new AddressObj());
  }

  /** Installs the main address (a record, or one built from plain values) and makes this the baseline. */
  setAddress(address: Partial<AddressRecord> | AddressObj): AddressObj {
    const record = this.setRelatedObj('address', AddressObj, address)!;
    this.updateInitialState();
    return record;
  }

  getAddress(): AddressObj {
    return this.getRelatedObj<AddressObj>('address')!;
  }

  async read(uuid: string | undefined = this.uuid): Promise<CustomerRecord> {
    if (!uuid) throw new Error('No ID provided for fetching the customer');
    const { address, ...fields } = await getCustomer(uuid);
    this.assign(fields);
    this.setAddress(address ?? new AddressObj());
    return this.toJSON();
  }

  async readAddresses(uuid: string | undefined = this.uuid): Promise<AddressRecord[]> {
    if (!uuid) throw new Error('No ID for fetching the customer addresses');
    const wasModified = this.isModified();
    const addresses = await getCustomerAddresses(uuid);
    this.set('addresses', addresses);
    if (!wasModified) this.updateInitialState();
    return addresses;
  }
}
