// The rules of a line (task, part, unclassified) that the views share: its defaults, when it may be
// saved, when it changed, its catalogue item and price, how it reads on the work order. No money is
// computed here: a line carries the unit price of its price record, the server sums.
import type { EntryType } from '../core/domain/enums';
import type { Plain } from '../core/records/BaseObj';
import type { PriceRecord } from '../catalogue/priceMath';
import { zeroPrice } from '../catalogue/priceMath';
import { flatStatuses, type StatusCatalogue, type StatusRecord } from './statusService';

/** The catalogue item a line was taken from: a service or a product, with its price records. */
export interface CatalogueItem {
  id: number;
  name: string;
  code?: string | null;
  description?: string | null;
  type?: string | null;
  price?: PriceRecord | null;
  prices?: ({ price?: PriceRecord | null } | PriceRecord)[] | null;
  [key: string]: unknown;
}

/** A line as it travels. */
export type EntryRecord = {
  id?: number;
  type: EntryType | string;
  name: string | null;
  content: string | null;
  description?: string | null;
  status?: StatusRecord | null;
  statusId?: number | null;
  value_measured?: number | null;
  price?: PriceRecord | null;
  priceId?: number | null;
  related_item: CatalogueItem | null;
  timelogs?: Plain[];
  totals?: { calculatedTime?: number | null };
  invoice?: { invoiceId?: number; uuid?: string | null; invoiceUuid?: string | null } | null;
  invoiceId?: number | null;
  worksheetUuid?: string | null;
  worksheet?: { uuid: string; worksheetId: number } | null;
  mechUuid?: string | null;
  sourceType?: string | null;
  sourceInspectionUuid?: string | null;
  sourceItemLabel?: string | null;
  sourceSeverity?: string | null;
  resolvedAt?: string | null;
  createdAt?: string;
  updatedAt?: string;
};

/** The headline that marks a work order's general time entry. */
export const TIMELOG_HEADLINE = '__TIMELOG__';

const filled = (s: string | null | undefined): boolean => !!s && s.trim() !== '';

/** A line the server takes: a name or a content. */
export const isEntryValid = (e: Pick<EntryRecord, 'name' | 'content'>): boolean => filled(e.name) || filled(e.content);

export const isTask = (type: string | null | undefined): boolean => type === 'SERVICE' || type === 'UNCLASSIFIED';

/** Billed on an invoice: it stays, but is no longer edited, deleted or clocked on from the work order. */
export const isBilled = (e: Pick<EntryRecord, 'invoice' | 'invoiceId'>): boolean => !!e.invoice || (e.invoiceId !== null && e.invoiceId !== undefined);

/** The default entry status: the first of the flat list marked default. */
export const defaultEntryStatus = (catalogue: StatusCatalogue | null | undefined): StatusRecord | undefined => flatStatuses(catalogue).find((s) => s.isDefault);

/** A new line: empty texts, a part counts 1, a task takes the default status; then the overrides. */
export function newEntry(type: EntryType | string = 'SERVICE', catalogue?: StatusCatalogue | null, overrides: Partial<EntryRecord> = {}): EntryRecord {
  const status = defaultEntryStatus(catalogue);
  return {
    type,
    name: '',
    content: '',
    description: null,
    ...(type === 'PRODUCT' ? { value_measured: 1 } : {}),
    related_item: null,
    timelogs: [],
    ...(status ? { status } : {}),
    ...overrides,
  };
}

const EDITED_FIELDS = ['name', 'content', 'value_measured', 'price', 'related_item', 'status'] as const;
const sameValue = (a: unknown, b: unknown): boolean =>
  typeof a === 'object' && a !== null && typeof b === 'object' && b !== null ? JSON.stringify(a) === JSON.stringify(b) : a === b;

/** Changed against the original (always, without one): objects by their serialised form, the rest strictly. */
export function isEntryEdited(entry: Partial<EntryRecord>, original: Partial<EntryRecord> | null | undefined): boolean {
  if (!original) return true;
  return EDITED_FIELDS.some((field) => !sameValue(entry[field], original[field]));
}

/** The status id a request sends: a task's status, none for the others. */
export const sentStatusId = (e: Pick<EntryRecord, 'type' | 'status' | 'statusId'>): number | null =>
  e.type === 'SERVICE' ? (e.status?.id ?? e.statusId ?? null) : null;

/** The owners a line is created for. */
export interface EntryOwners {
  worksheetUuid?: string | null;
  invoiceUuid?: string | null;
  vehicleUuid?: string | null;
}

const seg = (s: string): string => encodeURIComponent(s);

/** Where a new line is posted: its work order, else its invoice (both with the vehicle), else its vehicle alone. */
export function creationPath({ worksheetUuid, invoiceUuid, vehicleUuid }: EntryOwners): string {
  const vehicle = vehicleUuid ? `?vehicleUuid=${seg(vehicleUuid)}` : '';
  if (worksheetUuid) return `/worksheets/${seg(worksheetUuid)}/entries${vehicle}`;
  if (invoiceUuid) return `/invoices/${seg(invoiceUuid)}/entries${vehicle}`;
  if (vehicleUuid) return `/mechs/${seg(vehicleUuid)}/entries`;
  return '/entries';
}

/** What a creation sends: the content only for a work order's line, a status only for a task. */
export function creationBody(e: EntryRecord, owners: EntryOwners): Plain {
  return {
    name: e.name,
    ...(owners.worksheetUuid ? { content: e.content } : {}),
    statusId: sentStatusId(e),
    type: e.type,
    value_measured: e.value_measured ?? null,
    price: e.price ?? null,
    related_item: e.related_item ?? null,
    description: e.description ?? null,
    sourceType: e.sourceType,
    sourceInspectionUuid: e.sourceInspectionUuid,
    sourceItemLabel: e.sourceItemLabel,
    sourceSeverity: e.sourceSeverity,
  };
}

/** What an update sends. */
export const updateBody = (e: EntryRecord): Plain => ({
  name: e.name,
  content: e.content,
  value_measured: e.value_measured ?? null,
  statusId: sentStatusId(e),
  price: e.price ?? null,
  related_item: e.related_item ?? null,
});

// ---- catalogue item and price ----

const priceIds = (item: CatalogueItem): (number | undefined)[] =>
  (item.prices ?? []).map((p) => ((p as { price?: PriceRecord | null }).price ?? (p as PriceRecord))?.id);

/** A price of the line's own: it has a catalogue item, and a price that is none of the item's. */
export function isCustomPrice(e: Pick<EntryRecord, 'price' | 'related_item'>): boolean {
  const item = e.related_item;
  if (!item || !e.price) return false;
  const ids = priceIds(item);
  if (item.price?.id !== undefined) ids.push(item.price.id);
  return !ids.includes(e.price.id);
}

/** "Sync" is offered for a line with a catalogue item that is saved or carries a price of its own. */
export const canSync = (e: EntryRecord): boolean => !!e.related_item && (e.id !== undefined || isCustomPrice(e));

/** The price switch is on when the price has an id or a value. */
export const priceSwitchOn = (price: PriceRecord | null | undefined): boolean =>
  !!price && ((price.id !== undefined && price.id !== null) || (price.valuePerUnit !== undefined && price.valuePerUnit !== null && price.valuePerUnit !== ''));

/** Switching the price on keeps what the price had and starts its value at 0. */
export const switchedOnPrice = (price: PriceRecord | null | undefined): PriceRecord => ({ ...zeroPrice(), ...(price ?? {}), valuePerUnit: 0 });

const copy = <T>(v: T): T => (v === undefined ? v : (JSON.parse(JSON.stringify(v)) as T));

/** A catalogue item as a line keeps it: a copy, its id a number. */
export const relatedCopy = (item: CatalogueItem): CatalogueItem => ({ ...copy(item), id: Number(item.id) });

/** Picking an offer: its name in the title (or the text), the item and its price. */
export function pickItem(e: EntryRecord, item: CatalogueItem, showName: boolean): EntryRecord {
  return {
    ...e,
    ...(showName ? { name: item.name } : { content: item.name }),
    related_item: relatedCopy(item),
    price: copy(item.price ?? null),
  };
}

/** Sync's second step: the item's name (and description, in the text), its type and its price. */
export function applyRelatedItem(e: EntryRecord, showName: boolean): EntryRecord {
  const item = e.related_item;
  if (!item) return e;
  const next: EntryRecord = { ...e };
  if (showName) next.name = item.name;
  else next.content = item.description ? `${item.name}\n${item.description}` : item.name;
  if (item.type) next.type = String(item.type).toUpperCase();
  if (item.price) next.price = copy(item.price);
  return next;
}

/** One offer of the catalogue for the title or text field. */
export interface CatalogueOffer {
  key: string;
  label: string;
  code: string | null;
  item: CatalogueItem;
}

/** The offers for a line's type (compared in capitals): services for tasks, products for parts, both otherwise. */
export function catalogueOffers(type: string, services: CatalogueItem[], products: CatalogueItem[], text: string): CatalogueOffer[] {
  const kind = type.toUpperCase();
  const wanted = (prefix: string, items: CatalogueItem[]) => items.map((item) => ({ key: `${prefix}-${item.id}`, label: item.name, code: item.code ?? null, item }));
  const all = [...(kind !== 'PRODUCT' ? wanted('service', services) : []), ...(kind !== 'SERVICE' ? wanted('product', products) : [])];
  const needle = text.trim().toLowerCase();
  if (!needle) return all;
  return all.filter((o) => o.label.toLowerCase().includes(needle) || (o.code ?? '').toLowerCase().includes(needle));
}

// ---- how a line reads ----

/** The line's text as rows: the headline (content's first line, else the name), then each further non-empty line. */
export function entryLines(e: Pick<EntryRecord, 'content' | 'name'>): { headline: string; more: string[] } {
  const lines = (e.content || e.name || '').split('\n');
  return { headline: lines[0] ?? '', more: lines.slice(1).filter((l) => l.trim() !== '') };
}

export const isTimelogEntry = (e: Pick<EntryRecord, 'content' | 'name'>): boolean => entryLines(e).headline === TIMELOG_HEADLINE;

/** The status after the current one in the flat list, wrapping; the first when the current is not there. */
export function nextStatus<S extends StatusRecord>(catalogue: StatusCatalogue<S> | null | undefined, currentId: number | null | undefined): S | undefined {
  const flat = flatStatuses(catalogue);
  if (!flat.length) return undefined;
  const at = flat.findIndex((s) => s.id === currentId);
  return at < 0 ? flat[0] : flat[(at + 1) % flat.length];
}

/** The hours worked as shown: two decimals, 0 without totals. */
export const hoursWorked = (e: Pick<EntryRecord, 'totals'>): string => Number(e.totals?.calculatedTime ?? 0).toFixed(2);
