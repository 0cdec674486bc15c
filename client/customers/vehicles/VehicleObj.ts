import { api, dataOf } from '../../core/api/api';
import { BaseObj, type Plain } from '../../core/records/BaseObj';
import { vehicleName } from '../../core/domain/displayNames';
import type { EquipmentFieldPurpose } from '../../core/domain/enums';
import { CustomerObj } from '../CustomerObj';
import type { CustomerRecord } from '../customerService';

export interface MakeRef {
  id: number | null;
  name: string | null;
}

export interface ModelRef {
  id: number | null;
  name: string | null;
  make: MakeRef | null;
}

export interface EquipmentField {
  id: number;
  name?: string | null;
  purpose: EquipmentFieldPurpose;
  required?: boolean;
  defaultValue?: string | null;
  equipmentTypeId?: number;
  deletedAt?: string | null;
}

export interface EquipmentType {
  id?: number;
  name?: string;
  fields?: EquipmentField[];
}

/** A value of one of the type's fields, as the forms hold it. */
export interface FieldValue {
  id?: number;
  equipmentFieldId: number;
  value: string | number | null;
  purpose: EquipmentFieldPurpose;
  name?: string | null;
}

export interface Metric {
  license?: string | null;
  unit?: string | null;
  mileage_in?: number | null;
  mileage_out?: number | null;
  engineHours?: number | null;
}

interface ServerFieldValue extends Partial<FieldValue> {
  field?: { id: number; purpose: EquipmentFieldPurpose; name?: string | null };
}

/** The server answers field values nested under their field; the forms keep them flat. */
export function flattenFieldValues(values: unknown): FieldValue[] {
  if (!Array.isArray(values)) return [];
  return (values as ServerFieldValue[]).map((v) =>
    v.field
      ? { id: v.id, equipmentFieldId: v.field.id, value: v.value ?? null, purpose: v.field.purpose, name: v.field.name }
      : (v as FieldValue),
  );
}

const uuidPath = (uuid: string) => `/mechs/${encodeURIComponent(uuid)}`;

/** A vehicle as it travels, its field values flattened. */
export type VehicleRecord = {
  uuid?: string;
  id?: number;
  serialNumber?: string | null;
  modelYear?: number | null;
  model?: ModelRef | null;
  type: EquipmentType;
  fieldValues: FieldValue[];
  metric?: Metric | null;
  customer?: CustomerRecord;
  displayName?: string;
};

// Its fields are the record's (see BaseObj).
export interface VehicleObj extends VehicleRecord {}

/** A vehicle or machine ("mech" on the wire) of a customer. */
export class VehicleObj extends BaseObj<VehicleRecord> {
  constructor(data: Partial<VehicleRecord> | Plain = {}) {
    const { customer, ...fields } = data;
    super({ ...fields, type: fields.type ?? {}, fieldValues: flattenFieldValues(fields.fieldValues) });
    if (customer) {
      this.setRelatedObj('customer', CustomerObj, customer);
      this.updateInitialState();
    }
  }

  /** A vehicle not yet saved, of the given type: no serial number, year, model or values. */
  static empty(type: EquipmentType | undefined): VehicleObj {
    return new VehicleObj({ serialNumber: '', modelYear: null, model: null, fieldValues: [], type: type ?? {} });
  }

  get name(): string {
    return vehicleName(this);
  }

  get license(): string | null | undefined {
    return this.metric?.license;
  }

  set license(value: string | null | undefined) {
    this.setMetric('license', value);
  }

  get unit(): string | null | undefined {
    return this.metric?.unit;
  }

  set unit(value: string | null | undefined) {
    this.setMetric('unit', value);
  }

  get mileage_in(): number | null | undefined {
    return this.metric?.mileage_in;
  }

  set mileage_in(value: number | null | undefined) {
    this.setMetric('mileage_in', value);
  }

  get engineHours(): number | null | undefined {
    return this.metric?.engineHours;
  }

  set engineHours(value: number | null | undefined) {
    this.setMetric('engineHours', value);
  }

  private setMetric(key: keyof Metric, value: unknown): void {
    this.set('metric', { ...(this.metric ?? {}), [key]: value });
  }

  /** Sets the value of one of the type's fields, adding it when the vehicle has none yet. */
  setFieldValue(field: Pick<EquipmentField, 'id' | 'purpose'>, value: string | number | null): void {
    const values = this.fieldValues ?? [];
    const exists = values.some((v) => v.equipmentFieldId === field.id);
    this.fieldValues = exists
      ? values.map((v) => (v.equipmentFieldId === field.id ? { ...v, value } : v))
      : [...values, { equipmentFieldId: field.id, purpose: field.purpose, value }];
  }

  fieldValue(fieldId: number): string | number | null | undefined {
    return this.fieldValues?.find((v) => v.equipmentFieldId === fieldId)?.value;
  }

  /** Takes a saved vehicle as answered by the server: its values, its customer, and a new baseline. */
  take(data: Plain): void {
    const { customer, ...fields } = data ?? {};
    this.assign({ ...fields, type: fields.type ?? {}, fieldValues: flattenFieldValues(fields.fieldValues) });
    if (customer) this.setRelatedObj('customer', CustomerObj, customer);
    this.updateInitialState();
  }

  private fields(): Plain {
    return { serialNumber: this.serialNumber, modelYear: this.modelYear, model: this.model, metric: this.metric, fieldValues: this.fieldValues, type: this.type };
  }

  async create(customerUuid?: string): Promise<Plain> {
    const saved = dataOf(await api.post<Plain>('/mechs', { mech: { customerUuid, ...this.fields() } }));
    this.take(saved);
    return saved;
  }

  async update(): Promise<Plain> {
    const saved = dataOf(await api.put<Plain>(uuidPath(String(this.uuid)), { mech: this.fields() }));
    this.take(saved);
    return saved;
  }

  async delete(): Promise<void> {
    if (!this.uuid) throw new Error('Cannont delete vehicle: no UUID provided');
    await api.delete(uuidPath(this.uuid));
  }
}
