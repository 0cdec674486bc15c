// The service editor's rules: what a save sends, how products are linked, and the list's short texts.
import { priceBody } from './ProductObj';
import type { ProductRecord } from './productService';
import type { LinkedProductRecord, ServiceRecord } from './serviceService';

export const DESCRIPTION_WORDS = 20;

/** The first 20 words (split on single blanks) followed by "..." when there are more. */
export function shortDescription(text: string | null | undefined): string {
  const words = (text ?? '').split(' ');
  return words.length > DESCRIPTION_WORDS ? `${words.slice(0, DESCRIPTION_WORDS).join(' ')}...` : (text ?? '');
}

/** A link's product name, or "Product #" and its id. */
export const linkName = (link: LinkedProductRecord, fallback: string): string => link.product?.name || `${fallback}${link.productId}`;

/** The first two linked products' names, and how many more there are. */
export function linkedSummary(links: LinkedProductRecord[] | undefined, fallback: string): { names: string; more: number } {
  const all = links ?? [];
  return { names: all.slice(0, 2).map((l) => linkName(l, fallback)).join(', '), more: Math.max(0, all.length - 2) };
}

/** A whole quantity of at least 1. */
export function quantityOf(value: unknown): number {
  const n = Math.floor(Number(value));
  return Number.isFinite(n) && n >= 1 ? n : 1;
}

/** The link of a product (its name, code and prices as the product has them). */
export function linkOf(product: ProductRecord, defaultQuantity = 1): LinkedProductRecord {
  const id = product.id!;
  return { productId: id, defaultQuantity, product: { id, name: product.name, code: product.code ?? '', prices: product.price ? [{ price: product.price }] : [] } };
}

/** A product chosen or created: first in the list with quantity 1; one already linked gets its details refreshed in place. */
export function withProduct(links: LinkedProductRecord[], product: ProductRecord): LinkedProductRecord[] {
  const at = links.findIndex((l) => l.productId === product.id);
  if (at < 0) return [linkOf(product), ...links];
  return links.map((l, i) => (i === at ? linkOf(product, l.defaultQuantity) : l));
}

/** The catalogue products not yet linked whose name or code contains the search text (any case). */
export function availableProducts(products: ProductRecord[], links: LinkedProductRecord[], search: string): ProductRecord[] {
  const linked = new Set(links.map((l) => l.productId));
  const needle = search.trim().toLowerCase();
  return products.filter((p) => p.id !== undefined && !linked.has(p.id) && (!needle || `${p.name}\n${p.code ?? ''}`.toLowerCase().includes(needle)));
}

/** The product editor's record for a link: its first price as price, quantity 1 when unknown. */
export function productOfLink(link: LinkedProductRecord, known?: ProductRecord): ProductRecord {
  if (known) return { ...known, quantity: known.quantity ?? 1 };
  const p = link.product;
  return { id: link.productId, name: p?.name ?? '', description: '', code: p?.code ?? '', price: p?.prices?.[0]?.price ?? p?.price ?? null, quantity: 1 };
}

/** A new service: name and description empty, both options off. */
export const newService = (): ServiceRecord => ({ name: '', description: '', isPreset: false, showPublic: false, price: null, linkedProducts: [] });

/** What create (and, with the id, update) sends. */
export function serviceBody(service: ServiceRecord): Record<string, unknown> {
  const stored = service.id !== undefined;
  return {
    ...(stored ? { id: service.id } : {}),
    name: service.name.trim(),
    description: service.description ?? '',
    isPreset: !!service.isPreset,
    showPublic: !!service.showPublic,
    categoryId: service.category?.id ?? null,
    price: priceBody(service.price, stored),
    linkedProductIds: (service.linkedProducts ?? []).map((l) => ({ productId: l.productId, defaultQuantity: quantityOf(l.defaultQuantity) })),
  };
}
