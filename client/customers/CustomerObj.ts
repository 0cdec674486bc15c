import { BaseObj, type Plain } from '../core/records/BaseObj';
import { formatPhone } from '../core/records/formatters';
import type { CustomerType } from '../core/domain/enums';
import { AddressObj } from './AddressObj';
import { getCustomer, getCustomerAddresses } from './customerService';

/**
 * The record's phone formatter, except that a number of more than eleven digits is kept as entered:
 * the mobile rule allows up to fifteen, and the shared formatter would cut the extra ones.
 */
const formatMobile = (value: string): string => (value.replace(/\D/g, '').length > 11 ? value : formatPhone(value));

export class CustomerObj extends BaseObj {
  declare uuid?: string;
  declare id?: number;
  declare fullname: string;
  declare email: string | null;
  declare mobile: string;
  declare taxId?: string | null;
  declare type?: CustomerType | null;
  declare address: Plain;
  declare addresses?: Plain[];

  constructor(data: Plain = {}) {
    const { address, ...fields } = data;
    super({ ...fields, email: fields.email ?? null });
    this.addFormatter('phone', formatMobile);
    this.applyFormat('mobile', 'phone');
    this.setAddress((address as Plain | AddressObj | null | undefined) ?? new AddressObj());
  }

  /** Installs the main address (a record, or one built from plain values) and makes this the baseline. */
  setAddress(address: Plain | AddressObj): AddressObj {
    const record = this.setRelatedObj('address', AddressObj, address) as AddressObj;
    this.updateInitialState();
    return record;
  }

  getAddress(): AddressObj {
    return this.getRelatedObj<AddressObj>('address')!;
  }

  override async read(uuid: string | undefined = this.uuid): Promise<Plain> {
    if (!uuid) throw new Error('No ID provided for fetching the customer');
    const { address, ...fields } = await getCustomer(uuid);
    this.assign(fields);
    this.setAddress((address as Plain | null) ?? new AddressObj());
    return this.toJSON();
  }

  async readAddresses(uuid: string | undefined = this.uuid): Promise<Plain[]> {
    if (!uuid) throw new Error('No ID for fetching the customer addresses');
    const wasModified = this.isModified();
    const addresses = await getCustomerAddresses(uuid);
    this.set('addresses', addresses);
    if (!wasModified) this.updateInitialState();
    return addresses;
  }

  // Customers are created, updated and deleted by the customer drawer's requests.
  override create(): Promise<void> {
    return Promise.resolve();
  }

  override update(): Promise<void> {
    return Promise.resolve();
  }

  override delete(): Promise<void> {
    return Promise.resolve();
  }
}
