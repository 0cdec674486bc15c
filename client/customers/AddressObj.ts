import { BaseObj, type Plain } from '../core/records/BaseObj';
import { newAddress } from '../core/rules/fieldRules';
import type { AddressType } from '../core/domain/enums';

export type AddressRecord = {
  id?: number;
  name: string | null;
  street_number: string | null;
  address_line_1: string | null;
  address_line_2: string | null;
  city: string | null;
  /** The state or province by name. */
  region: string | null;
  postcode: string | null;
  /** ISO 3166-1 alpha-2. */
  country: string | null;
  type: AddressType;
};

// Its fields are the record's (see BaseObj).
export interface AddressObj extends AddressRecord {}

/** A customer's (or the workspace's) address; saved as part of its owner, never on its own. */
export class AddressObj extends BaseObj<AddressRecord> {
  constructor(data: Partial<AddressRecord> | Plain = {}) {
    super({ ...newAddress(), ...data });
    this.applyFormat('postcode', 'postcode');
  }
}
