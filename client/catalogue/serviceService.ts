// The requests of the service catalogue, the labour-time standards and the pricing matrix.
import { api, dataOf } from '../core/api/api';
import type { PriceRecord } from './priceMath';
import type { ProductRecord } from './productService';

/** A product as a service's link carries it. */
export interface LinkedProductRecord {
  productId: number;
  defaultQuantity: number;
  product?: { id: number; name?: string; code?: string | null; prices?: { price: PriceRecord }[]; price?: PriceRecord | null };
}

/** A service as it travels. */
export type ServiceRecord = {
  id?: number;
  name: string;
  description?: string | null;
  isPreset?: boolean;
  showPublic?: boolean;
  price?: PriceRecord | null;
  parentId?: number | null;
  category?: { id: number; name: string } | null;
  linkedProducts?: LinkedProductRecord[];
  createdAt?: string;
  updatedAt?: string;
};

export const LaborSource = ['MANUAL', 'HISTORICAL', 'AI_ANALYZED'] as const;
export type LaborSource = (typeof LaborSource)[number];

/** A labour-time standard as it travels. */
export type LaborTimeRecord = {
  id?: number;
  serviceId: number | null;
  service?: { name?: string } | null;
  make?: { name?: string } | null;
  model?: { name?: string } | null;
  yearStart?: number | null;
  yearEnd?: number | null;
  equipmentType?: { name?: string } | null;
  standardMinutes: number;
  minMinutes?: number | null;
  maxMinutes?: number | null;
  confidence?: number | string | null;
  timesCompleted?: number | null;
  source?: LaborSource | string;
};

export interface Bracket {
  costFrom: number | null;
  costTo: number | null;
  markupPercent: number | null;
  sortOrder?: number;
}

export interface CategoryMarkup {
  categoryId: number;
  markupPercent: number | string | null;
}

export interface PricingMatrix {
  uuid?: string | null;
  name?: string;
  brackets: Bracket[];
  floorMarkupPercent?: number | string | null;
  categoryMarkups?: CategoryMarkup[];
}

export interface ImpactedProduct {
  name: string;
  currentSell: number | string;
  projectedSell: number | string;
  currentMargin: number | string;
  projectedMargin: number | string;
}

export interface Simulation {
  affectedCount: number;
  currentTotalMargin: number | string;
  projectedTotalMargin: number | string;
  delta: number | string;
  topImpacted: ImpactedProduct[];
}

/** The rules a matrix request sends besides its brackets (the floor and the category markups). */
export type MatrixBody = { brackets: Bracket[] } & Partial<Pick<PricingMatrix, 'floorMarkupPercent' | 'categoryMarkups'>>;

const listOf = <T>(answer: unknown): T[] => {
  if (Array.isArray(answer)) return answer as T[];
  const inner = (answer as { list?: unknown } | null)?.list;
  return Array.isArray(inner) ? (inner as T[]) : [];
};
const idPath = (base: string, id: number | undefined): string => {
  if (id === undefined || id === null) throw new Error('ID is required');
  return `${base}/${encodeURIComponent(String(id))}`;
};

/** Every service, once (the server answers the whole catalogue in one page). */
export const getServices = async (): Promise<ServiceRecord[]> => listOf<ServiceRecord>(dataOf(await api.get('/services', undefined, { silent: true })));
export const createService = async (body: object): Promise<ServiceRecord> => dataOf(await api.post<ServiceRecord>('/services', body, { silent: true }));
export const updateService = async (id: number | undefined, body: object): Promise<ServiceRecord> =>
  dataOf(await api.put<ServiceRecord>(idPath('/services', id), body, { silent: true }));
/** Its failure is told by the request's own notification. */
export async function deleteService(id: number | undefined): Promise<void> {
  await api.delete(idPath('/services', id), undefined, { showToast: true });
}

/** Every product of the catalogue, with its prices (the pickers' list). */

export const getLaborTimes = async (): Promise<LaborTimeRecord[]> => listOf<LaborTimeRecord>(dataOf(await api.get('/labor-times', undefined, { silent: true })));
export const createLaborTime = async (body: object): Promise<LaborTimeRecord> => dataOf(await api.post<LaborTimeRecord>('/labor-times', body, { silent: true }));
export const updateLaborTime = async (id: number | undefined, body: object): Promise<LaborTimeRecord> =>
  dataOf(await api.put<LaborTimeRecord>(idPath('/labor-times', id), body, { silent: true }));
export async function deleteLaborTime(id: number | undefined): Promise<void> {
  await api.delete(idPath('/labor-times', id), undefined, { silent: true });
}

export const getPricingMatrix = async (): Promise<PricingMatrix> => dataOf(await api.get<PricingMatrix>('/pricing-matrix', undefined, { silent: true }));
export const savePricingMatrix = async (body: MatrixBody): Promise<PricingMatrix> => dataOf(await api.put<PricingMatrix>('/pricing-matrix', body, { silent: true }));
export const simulatePricing = async (body: MatrixBody): Promise<Simulation> => dataOf(await api.post<Simulation>('/pricing-matrix/simulate', body, { silent: true }));
export const applyPricing = async (): Promise<{ updated: number }> => dataOf(await api.post<{ updated: number }>('/pricing-matrix/apply-batch', {}, { silent: true }));
