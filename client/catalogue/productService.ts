// The catalogue's requests: products, their prices, categories, manufacturers, stock movements, import
// and export, and the pricing matrix's suggestion. Views and records call these.
import { api, dataOf } from '../core/api/api';
import type { ListQuery, PagedList } from '../core/api/listQuery';
import type { ApiAnswer } from '../core/api/HttpClient';
import { isFerrovexError } from '../core/api/FerrovexError';
import type { PriceSuggestionSource } from '../core/domain/enums';
import type { PriceRecord } from './priceMath';

export interface Named {
  id: number;
  name: string;
}

export type ManufacturerSource = 'USER' | 'SYSTEM';
export interface Manufacturer extends Named {
  source?: ManufacturerSource;
}

export interface SupplierLink {
  supplierUuid?: string | null;
  supplierName?: string | null;
  isPreferred?: boolean;
}

/** A product as it travels. */
export type ProductRecord = {
  id?: number;
  name: string;
  description: string;
  code?: string | null;
  barcode?: string | null;
  category?: Named | null;
  manufacturer?: Named | null;
  manufacturerCode?: string | null;
  price?: PriceRecord | null;
  tracked?: boolean;
  quantity?: number | null;
  minQuantity?: number | null;
  maxQuantity?: number | null;
  suppliers?: SupplierLink[];
  lastCostPaid?: number | null;
};

export const MovementType = ['ENTRY_CREATED', 'ENTRY_DELETED', 'ADJUSTMENT', 'PURCHASE_ORDER_RECEIVED'] as const;
export type MovementType = (typeof MovementType)[number];

export interface StockMovement {
  id: number;
  type: MovementType | string;
  quantity: number;
  reason?: string | null;
  user?: { fullname?: string | null; username?: string | null } | null;
  createdAt: string;
}

export interface PriceSuggestion {
  markupPercent: number;
  sellPrice: number;
  source: PriceSuggestionSource;
}

export interface ImportValidation {
  isValid: boolean;
  summary: { totalRows: number; validRows: number; invalidRows: number };
  errors: { row: number; message: string }[];
  preview: Record<string, unknown>[];
  fieldMapping: Record<string, string>;
}

export interface ImportJob {
  status: 'processing' | 'completed' | 'failed';
  progress?: { processed: number; total: number; errors: number };
  result?: { created: number; updated: number };
  error?: string | null;
}

/** A list answer: a bare list, or one under `list`, `items` or `data`. */
const listOf = <T>(answer: unknown): T[] => {
  if (Array.isArray(answer)) return answer as T[];
  const a = answer as { list?: unknown; items?: unknown; data?: unknown } | null;
  const inner = a?.list ?? a?.items ?? a?.data;
  return Array.isArray(inner) ? (inner as T[]) : [];
};

const productPath = (id: number | undefined): string => {
  if (id === undefined || id === null) throw new Error('Product ID is required');
  return `/products/${encodeURIComponent(String(id))}`;
};

/** The query of the product page: plain parameters, each only when set. */
export function productQuery(query: ListQuery & { search?: string }): string {
  const params = new URLSearchParams();
  if (query.page !== undefined) params.set('page', String(query.page));
  if (query.limit !== undefined) params.set('limit', String(query.limit));
  if (query.search) params.set('search', query.search);
  if (query.sort) {
    params.set('sort', query.sort);
    if (query.order) params.set('order', query.order);
  }
  for (const f of query.filters ?? []) {
    const value = [f.value].flat().map(String).join(',');
    if (value) params.set(f.field, value);
  }
  const text = params.toString();
  return text ? `?${text}` : '';
}

interface ProductPage {
  list: ProductRecord[];
  pagination: { page: number; total: number; totalPages: number; hasNext?: boolean; hasPrev?: boolean };
}

/** One page of the product list, in the shape of every paged list. */
export async function getProductPage(query: ListQuery & { search?: string }): Promise<PagedList<ProductRecord>> {
  const answer = dataOf(await api.get<ProductPage>(`/products${productQuery(query)}`));
  const { page = 1, total = 0, totalPages = 0 } = answer?.pagination ?? {};
  return { items: answer?.list ?? [], total, page, limit: query.limit, totalPages };
}

export const createProduct = async (body: object): Promise<ProductRecord> => dataOf(await api.post<ProductRecord>('/products', body, { silent: true }));
export const updateProduct = async (id: number | undefined, body: object): Promise<ProductRecord> =>
  dataOf(await api.put<ProductRecord>(productPath(id), body, { silent: true }));
export async function deleteProduct(id: number | undefined, force = false): Promise<void> {
  await api.delete(`${productPath(id)}${force ? '?force=true' : ''}`, undefined, { silent: true });
}

/** The services a refused deletion names, when the product is still linked to services; else null. */
export function linkedServicesOf(error: unknown): { name: string }[] | null {
  if (!isFerrovexError(error)) return null;
  const details = (Array.isArray(error.details) ? {} : (error.details ?? {})) as { code?: unknown; linkedServices?: unknown };
  const code = 'PRODUCT_LINKED_TO_SERVICES';
  if (details.code !== code && error.code !== code && error.message !== code) return null;
  return Array.isArray(details.linkedServices) ? (details.linkedServices as { name: string }[]) : [];
}

/** Deletes a stored price; the answer says whether a copy was kept for existing invoices. */
export async function deletePrice(id: number): Promise<{ copiedForInvoices?: boolean }> {
  const answer = await api.delete<{ copiedForInvoices?: boolean }>(`/prices/${encodeURIComponent(String(id))}`, undefined, { silent: true });
  return ('data' in answer ? answer.data : undefined) ?? {};
}

export const getCategories = async (): Promise<Named[]> => listOf<Named>(dataOf(await api.get('/categories')));
export const createCategory = async (name: string): Promise<Named> => dataOf(await api.post<Named>('/categories', { name }, { showToast: true }));
export const getManufacturers = async (): Promise<Manufacturer[]> => listOf<Manufacturer>(dataOf(await api.get('/manufacturers')));
export const createManufacturer = async (name: string): Promise<Manufacturer> =>
  dataOf(await api.post<Manufacturer>('/manufacturers', { name }, { showToast: true }));

/** The suppliers of the workspace, for the supplier links. */
export const getAllSuppliers = async (): Promise<{ uuid: string; name: string }[]> => listOf(dataOf(await api.get('/suppliers/all', undefined, { silent: true })));

/** The latest 25 stock movements of a product. */
export const getMovements = async (id: number | undefined): Promise<StockMovement[]> =>
  listOf<StockMovement>(dataOf(await api.get(`/inventory/${encodeURIComponent(String(id))}/movements?limit=25`, undefined, { silent: true })));

/** The pricing matrix's suggestion for a cost (and the product's category); null when it has none. */
export async function suggestPrice(cost: number, categoryId?: number | null): Promise<PriceSuggestion | null> {
  const body = categoryId ? { cost, categoryId } : { cost };
  try {
    return dataOf(await api.post<PriceSuggestion>('/pricing-matrix/suggest', body, { silent: true })) ?? null;
  } catch (e) {
    // No matrix on this server yet is no suggestion.
    if (isFerrovexError(e) && e.statusCode === 404) return null;
    throw e;
  }
}

/** The selected products as a CSV file. */
export async function exportProducts(productIds: number[]): Promise<Blob> {
  const answer: ApiAnswer = await api.post('/export/products/selected', { productIds, format: 'csv' }, { silent: true });
  if ('blob' in answer) return answer.blob;
  throw new Error('Failed to export');
}

const importForm = (file: File, mapping?: Record<string, string>): FormData => {
  const form = new FormData();
  form.append('file', file);
  if (mapping) form.append('mapping', JSON.stringify(mapping));
  form.append('updateExisting', 'true');
  return form;
};

export const validateImport = async (file: File): Promise<ImportValidation> =>
  dataOf(await api.post<ImportValidation>('/import/products/validate', importForm(file), { silent: true }));
export const startImport = async (file: File, mapping: Record<string, string>): Promise<{ jobId: string }> =>
  dataOf(await api.post<{ jobId: string }>('/import/products', importForm(file, mapping), { silent: true }));
export const getImportStatus = async (jobId: string): Promise<ImportJob> =>
  dataOf(await api.get<ImportJob>(`/import/jobs/${encodeURIComponent(jobId)}/status`, undefined, { silent: true }));

/** One product as stored. */
export const getProduct = async (id: number): Promise<ProductRecord> => dataOf(await api.get<ProductRecord>(productPath(id), undefined, { silent: true }));
