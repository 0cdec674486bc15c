// The work order page's reading rules: where each specification sits in the vehicle data, the rows
// of the vehicle summary, the invoices its lines were billed on, and the toasts of a refused action.
import type { Plain } from '../core/records/BaseObj';
import type { EquipmentType, FieldValue } from '../customers/vehicles/VehicleObj';
import { FerrovexError } from '../core/api/FerrovexError';
import { hasTranslation, t } from '../core/i18n/i18n';
import { toast } from '../core/notifications/toast';
import type { EntryRecord } from './entryRules';

/** Where each specification's value sits in the vehicle data. */
export const SPEC_PATHS: Readonly<Record<string, string>> = {
  YEAR: 'year', TRIM: 'trim', SERIES: 'series', VEHICLE_TYPE: 'vehicleType', ENGINE_TYPE: 'engine.type',
  ENGINE_CONFIGURATION: 'engine.configuration', ENGINE_CYLINDERS: 'engine.cylinders', ENGINE_DISPLACEMENT: 'engine.displacement',
  ENGINE_DISPLACEMENT_CC: 'engine.displacementCC', ENGINE_HORSEPOWER: 'engine.horsepower', ENGINE_TURBO: 'engine.turbo',
  FUEL_TYPE: 'engine.fuelType', TRANSMISSION: 'transmission', TRANSMISSION_SPEEDS: 'transmissionSpeeds', DRIVE_TYPE: 'driveType',
  BODY_TYPE: 'body.type', BODY_CAB_TYPE: 'body.cabType', DOORS: 'body.doors', BRAKE_FRONT: 'brakes.front', BRAKE_REAR: 'brakes.rear',
  ABS: 'brakes.abs', STEERING_TYPE: 'steeringType', WEIGHT: 'weight', WHEELBASE: 'wheelbase', AXLES: 'axles', SEATS: 'seats',
  TIRE_FRONT: 'tires.front', TIRE_REAR: 'tires.rear',
};

/** A specification's value in the vehicle data, as text ('' when absent). */
export function specValue(data: Plain | null | undefined, field: string): string {
  const path = SPEC_PATHS[field];
  if (!path || !data) return '';
  let at: unknown = data;
  for (const part of path.split('.')) at = at && typeof at === 'object' ? (at as Plain)[part] : undefined;
  return at === undefined || at === null ? '' : String(at);
}

/** One row per field of the type but make/model/year and VIN: the value recorded on the work order, else the vehicle's. */
export function vehicleFieldRows(type: EquipmentType | undefined, snapshot: FieldValue[] | null, current: FieldValue[]): { id: number; label: string; value: string }[] {
  const values = snapshot ?? current;
  return (type?.fields ?? [])
    .filter((f) => f.purpose !== 'MAKE_MODEL_YEAR' && f.purpose !== 'SERIAL_NUMBER' && !f.deletedAt)
    .map((f) => {
      const v = values.find((x) => x.equipmentFieldId === f.id);
      return { id: f.id, label: f.name || t(`equipment.label.${f.purpose}`), value: v?.value === null || v?.value === undefined ? '' : String(v.value) };
    });
}

/** The distinct invoices the lines were billed on, by uuid. */
export function invoicesOf(entries: EntryRecord[]): { uuid: string; invoiceId: number | undefined }[] {
  const seen = new Map<string, { uuid: string; invoiceId: number | undefined }>();
  for (const e of entries) {
    const uuid = e.invoice?.invoiceUuid ?? e.invoice?.uuid;
    if (uuid && !seen.has(uuid)) seen.set(uuid, { uuid, invoiceId: e.invoice?.invoiceId });
  }
  return [...seen.values()];
}

/** A refused action's toasts: one per error of a list (in the context), else the error's message, else the generic text. */
export function toastRefusal(error: unknown, context?: string): void {
  const details = error instanceof FerrovexError ? error.details : undefined;
  const list = Array.isArray(details) ? details : null;
  const text = (code: string) => t(`error.${code}`, context ? { context } : undefined);
  if (list?.length) {
    for (const item of list) toast({ type: 'error', title: text(String((item as { message?: string; name?: string }).message ?? (item as { name?: string }).name ?? '')) });
    return;
  }
  const message = (error as { message?: string } | null)?.message;
  toast({ type: 'error', title: message && hasTranslation(`error.${message}`) ? text(message) : message || t('error.generic') });
}
