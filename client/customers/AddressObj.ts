import { BaseObj, type Plain } from '../core/records/BaseObj';
import { newAddress } from '../core/rules/fieldRules';
import type { AddressType } from '../core/domain/enums';

/** A customer's (or the workspace's) address; saved as part of its owner, never on its own. */
export class AddressObj extends BaseObj {
  declare id?: number;
  declare name: string | null;
  declare street_number: string | null;
  declare address_line_1: string | null;
  declare address_line_2: string | null;
  declare city: string | null;
  /** The state or province by name. */
  declare region: string | null;
  declare postcode: string | null;
  /** ISO 3166-1 alpha-2. */
  declare country: string | null;
  declare type: AddressType;

  constructor(data: Plain = {}) {
    super({ ...newAddress(), ...data });
    this.applyFormat('postcode', 'postcode');
  }

  override create(): Promise<Plain> {
    return Promise.resolve(this.toJSON());
  }

  override update(): Promise<Plain> {
    return Promise.resolve(this.toJSON());
  }

  override read(): Promise<Plain> {
    return Promise.resolve(this.toJSON());
  }

  override delete(): Promise<void> {
    return Promise.resolve();
  }
}
