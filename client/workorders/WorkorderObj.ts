import { BaseObj, type Plain } from '../core/records/BaseObj';
import { CustomerObj } from '../customers/CustomerObj';
import { VehicleObj } from '../customers/vehicles/VehicleObj';
import { UserObj } from '../users/UserObj';
import { create, update, type WorksheetRecord } from './workorderApi';

/** The vehicle as a work order sends it: no field list, its type as id and name, an empty VIN as null (its customer travels beside it). */
export function sanitizeMechForApi(vehicle: VehicleObj | Plain | null | undefined): Plain | null {
  if (!vehicle) return null;
  const { fields: _fields, customer: _customer, type, serialNumber, ...rest } = (vehicle instanceof BaseObj ? vehicle.toJSON() : vehicle) as Plain;
  const kind = type as { id?: number; name?: string } | null | undefined;
  const sanitized: Plain = { ...rest, serialNumber: serialNumber || null };
  if (kind?.id !== undefined && kind?.id !== null) sanitized.type = { id: kind.id, name: kind.name };
  return sanitized;
}

// Its fields are the record's (see BaseObj).
export interface WorkorderObj extends WorksheetRecord {}

/**
 * One work order as the drawer and the pages edit it. Its vehicle, the vehicle's customer and its
 * technician are related records; the other fields are plain.
 */
export class WorkorderObj extends BaseObj<WorksheetRecord> {
  constructor(data: Partial<WorksheetRecord> | Plain = {}) {
    const { mech, technician, customer, ...fields } = data as Plain;
    super({ statusId: null, poNumber: null, dueAt: null, ...fields });
    const vehicle = this.setVehicle((mech as Plain | null | undefined) ?? VehicleObj.empty(undefined));
    const owner = (customer as Plain | null | undefined) ?? vehicle.getRelatedObj<CustomerObj>('customer');
    if (owner) this.setCustomer(owner);
    if (technician) this.setTechnician(technician as Plain);
  }

  setVehicle(vehicle: VehicleObj | Plain): VehicleObj {
    const record = this.setRelatedObj('mech', VehicleObj, vehicle)!;
    this.updateInitialState();
    return record;
  }

  setCustomer(customer: CustomerObj | Plain): CustomerObj {
    const record = this.setRelatedObj('customer', CustomerObj, customer)!;
    this.updateInitialState();
    return record;
  }

  /** The lead technician, or none. */
  setTechnician(technician: UserObj | Plain | null): void {
    if (technician) this.setRelatedObj('technician', UserObj, technician);
    else this.clearTechnician();
    this.updateInitialState();
  }

  private clearTechnician(): void {
    delete this.relatedRecords.technician;
    this.set('technician', null);
  }

  getVehicle(): VehicleObj {
    return this.getRelatedObj<VehicleObj>('mech')!;
  }

  getCustomer(): CustomerObj | undefined {
    return this.getRelatedObj<CustomerObj>('customer');
  }

  getTechnician(): UserObj | undefined {
    return this.getRelatedObj<UserObj>('technician');
  }

  private technicianRef(): { uuid: string } | null {
    const uuid = this.getTechnician()?.uuid;
    return uuid ? { uuid } : null;
  }

  /** What a creation or an update sends of the record. */
  private editableSet(): Plain {
    return {
      customer: this.getCustomer()?.toJSON(),
      mech: sanitizeMechForApi(this.getVehicle()),
      technician: this.technicianRef(),
      statusId: this.statusId,
      poNumber: this.poNumber,
      dueAt: this.dueAt,
    };
  }

  /** Creates the work order (with its customer and vehicle when they are new) and keeps its uuid and number. */
  async create(): Promise<WorksheetRecord> {
    const saved = await create(this.editableSet());
    this.assign({ uuid: saved.uuid, worksheetId: saved.worksheetId });
    this.updateInitialState();
    return saved;
  }

  /** Sends the whole editable set, the archive date with it. */
  async update(): Promise<WorksheetRecord> {
    const saved = await update(this.uuid, { ...this.editableSet(), archivedAt: this.archivedAt ?? null });
    this.updateInitialState();
    return saved;
  }

  read(): WorksheetRecord {
    return this.toJSON();
  }
}
