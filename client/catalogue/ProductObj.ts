import { BaseObj, type Plain } from '../core/records/BaseObj';
import { amountOf, withDerivedMarkup, type PriceRecord } from './priceMath';
import { createProduct, deleteProduct, updateProduct, type ProductRecord } from './productService';

const orNull = <T>(value: T | '' | undefined | null): T | null => (value === '' || value === undefined ? null : value);
const positiveOrNull = (value: unknown): number | null => (amountOf(value) === 0 ? null : amountOf(value));

/** The price as create and update send it. */
export function priceBody(price: PriceRecord | null | undefined, keepId: boolean): PriceRecord | null {
  if (!price) return null;
  return {
    ...(keepId && price.id !== undefined ? { id: price.id } : {}),
    valuePerUnit: amountOf(price.valuePerUnit),
    rateType: price.rateType ?? 'STANDARD',
    priceType: price.priceType ?? 'SELL',
    costPerUnit: positiveOrNull(price.costPerUnit),
    markupPercent: positiveOrNull(price.markupPercent),
    markupAmount: positiveOrNull(price.markupAmount),
  };
}

// Its fields are the record's (see BaseObj).
export interface ProductObj extends ProductRecord {}

/** A product as the editor changes it: a copy of the record, its missing values filled in. */
export class ProductObj extends BaseObj<ProductRecord> {
  constructor(data: Partial<ProductRecord> | Plain = {}) {
    const given = data as Partial<ProductRecord>;
    super({
      name: '',
      description: '',
      quantity: 1,
      ...given,
      tracked: given.tracked ?? true,
      code: given.code ?? '',
      barcode: given.barcode ?? '',
      manufacturerCode: given.manufacturerCode ?? '',
      suppliers: given.suppliers ?? [],
      minQuantity: given.minQuantity ?? undefined,
      maxQuantity: given.maxQuantity ?? undefined,
      price: given.price ? withDerivedMarkup(given.price) : given.price,
    });
  }

  /** What create (and, with the price's id and a reason, update) sends. */
  body(stockAdjustmentReason?: string): Plain {
    const p = this.toJSON();
    const stored = p.id !== undefined;
    return {
      name: p.name,
      description: p.description,
      price: priceBody(p.price, stored),
      tracked: p.tracked ?? true,
      quantity: amountOf(p.quantity),
      minQuantity: p.minQuantity ?? null,
      maxQuantity: p.maxQuantity ?? null,
      manufacturerId: p.manufacturer?.id ?? null,
      categoryId: p.category?.id ?? null,
      manufacturerCode: orNull(p.manufacturerCode),
      barcode: orNull(p.barcode),
      code: orNull(p.code),
      suppliers: (p.suppliers ?? []).filter((s) => s.supplierUuid),
      ...(stored && stockAdjustmentReason ? { stockAdjustmentReason } : {}),
    };
  }

  /** Whether saving must first ask why the stock changes: a stored, tracked product whose quantity moved. */
  needsStockReason(openedQuantity: number | null | undefined): boolean {
    return this.id !== undefined && this.tracked !== false && amountOf(this.quantity) !== amountOf(openedQuantity);
  }

  async save(stockAdjustmentReason?: string): Promise<ProductRecord> {
    const saved = this.id === undefined ? await createProduct(this.body()) : await updateProduct(this.id, this.body(stockAdjustmentReason));
    this.assign(saved);
    this.updateInitialState();
    return saved;
  }

  delete(force = false): Promise<void> {
    return deleteProduct(this.id, force);
  }
}
