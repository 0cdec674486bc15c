// The relations between a price's cost, markup and sell price, as the price editor keeps them.
// Amounts are rounded to cents and percents to two decimals, halves up; an empty, non-numeric or
// zero value counts as 0.

/** A price as it travels (the selling price of a product, a service, an entry or the hourly rate). */
export interface PriceRecord {
  id?: number;
  valuePerUnit?: number | string | null;
  rateType?: 'STANDARD' | 'FLAT';
  priceType?: 'SELL';
  costPerUnit?: number | string | null;
  markupPercent?: number | string | null;
  markupAmount?: number | string | null;
}

/** The value as a number: 0 when empty or not a number. */
export function amountOf(value: unknown): number {
  if (value === null || value === undefined || value === '') return 0;
  const n = typeof value === 'number' ? value : Number(String(value).replace(',', '.'));
  return Number.isFinite(n) ? n : 0;
}

const roundTo = (x: number, factor: number): number => Math.floor(x * factor + 0.5 + 1e-9) / factor;
/** To cents, halves up. */
export const roundCents = (x: number): number => roundTo(x, 100);
/** A percent to two decimals, halves up. */
export const roundPercent = (x: number): number => roundTo(x, 100);

const unset = (value: unknown): boolean => value === null || value === undefined;

/** The markup of a sell price over a cost: its amount, and its percent of the cost (0 when equal). */
export function markupOf(cost: number, sell: number): { markupAmount: number; markupPercent: number } {
  const markupAmount = roundCents(sell - cost);
  return { markupAmount, markupPercent: sell === cost ? 0 : roundPercent(((sell - cost) / cost) * 100) };
}

/** A price with no markup percent but a cost and a sell price above 0 gets its markup; any other as it is. */
export function withDerivedMarkup(price: PriceRecord): PriceRecord {
  const cost = amountOf(price.costPerUnit);
  const sell = amountOf(price.valuePerUnit);
  if (!unset(price.markupPercent) || cost <= 0 || sell <= 0) return price;
  return { ...price, ...markupOf(cost, sell) };
}

/** The markup percent was set: with a cost above 0, the sell price and markup amount follow it. */
export function applyMarkupPercent(price: PriceRecord): PriceRecord {
  const cost = amountOf(price.costPerUnit);
  if (cost <= 0) return price;
  const valuePerUnit = roundCents(cost * (1 + amountOf(price.markupPercent) / 100));
  return { ...price, valuePerUnit, markupAmount: roundCents(valuePerUnit - cost) };
}

/** The sell price was set: with a cost above 0, the markup follows it. */
export function applySellPrice(price: PriceRecord): PriceRecord {
  const cost = amountOf(price.costPerUnit);
  if (cost <= 0) return price;
  return { ...price, ...markupOf(cost, amountOf(price.valuePerUnit)) };
}

/** The cost was set: a sell price without a markup percent keeps its value (the markup follows); else the percent keeps it. */
export function applyCost(price: PriceRecord): PriceRecord {
  return amountOf(price.valuePerUnit) > 0 && unset(price.markupPercent) ? applySellPrice(price) : applyMarkupPercent(price);
}

/** The price a switched-on editor starts from. */
export const zeroPrice = (): PriceRecord => ({ valuePerUnit: 0, costPerUnit: 0, markupPercent: 0, markupAmount: 0, rateType: 'STANDARD', priceType: 'SELL' });

/** An amount with two decimals followed by " $" (the price editor's hints and chip). */
export const dollars = (x: number): string => `${roundCents(x).toFixed(2)} $`;

const MONEY = new Intl.NumberFormat('en-US', { style: 'currency', currency: 'USD', minimumFractionDigits: 2 });
/** The money format: $1,234.50, -$5.00. */
export const formatMoney = (x: number): string => MONEY.format(x);
