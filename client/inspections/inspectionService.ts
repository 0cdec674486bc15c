// Inspection templates and the inspections of a work order: their requests and what travels.
import { api, dataOf } from '../core/api/api';
import { apiUrl } from '../core/api/apiUrl';
import type { InspectionItemType, InspectionSeverity, InspectionStatus } from '../core/domain/enums';
import type { MediaRecord } from '../media/mediaService';

export interface TemplateItem {
  label: string;
  type: InspectionItemType;
  order: number;
  required: boolean;
  serviceId?: number | null;
  options?: { unit?: string; min?: number | string | null; max?: number | string | null };
}
export interface TemplateSection {
  name: string;
  order: number;
  items: TemplateItem[];
}
export interface InspectionTemplate {
  uuid?: string;
  name: string;
  description?: string | null;
  equipmentTypeId?: number | null;
  equipmentType?: { id?: number; name: string } | null;
  isDefault: boolean;
  isSystem?: boolean;
  frameworkCode?: string | null;
  sections: TemplateSection[];
}

export interface InspectionResponse {
  sectionIndex: number;
  itemIndex: number;
  value: string | number | boolean | null;
  severity: InspectionSeverity | null;
  notes?: string;
  mediaUuids?: string[];
  /** Grows with every change of this answer: the server keeps the answer with the highest. */
  revision?: number;
}
export interface InspectionProgress {
  answered: number;
  total: number;
  percent: number;
  sections?: { answered: number; total: number }[];
}
export interface Inspection {
  uuid: string;
  template?: { uuid?: string | null; name: string } | null;
  templateSnapshot: TemplateSection[];
  responses: InspectionResponse[];
  status: InspectionStatus;
  notes: string | null;
  notesRevision?: number | null;
  inspectedBy?: { fullname?: string | null; username?: string | null } | null;
  inspectedAt?: string | null;
  createdAt?: string;
  progress?: InspectionProgress;
}
export interface InspectionMedia extends MediaRecord {
  sectionIndex?: number;
  itemIndex?: number;
}
export interface FindingLinesAnswer {
  list: Record<string, unknown>[];
  added: number;
  skipped: number;
}

const seg = encodeURIComponent;
const listOf = <T>(answer: unknown): T[] => {
  if (Array.isArray(answer)) return answer as T[];
  const o = answer as { list?: T[]; data?: T[] | { list?: T[] } } | null;
  if (Array.isArray(o?.list)) return o.list;
  if (Array.isArray(o?.data)) return o.data;
  return (o?.data as { list?: T[] } | undefined)?.list ?? [];
};
const recordOf = <T>(answer: unknown): T => {
  const o = answer as { data?: T } | null;
  return (o && typeof o === 'object' && 'data' in o && o.data ? o.data : answer) as T;
};

// Templates.
export async function getInspectionTemplates(query: { equipmentTypeId?: number; isDefault?: boolean } = {}): Promise<InspectionTemplate[]> {
  const params = new URLSearchParams();
  if (query.equipmentTypeId != null) params.set('equipmentTypeId', String(query.equipmentTypeId));
  if (query.isDefault != null) params.set('isDefault', String(query.isDefault));
  const qs = params.toString();
  return listOf<InspectionTemplate>(dataOf(await api.get(`/inspection-templates${qs ? `?${qs}` : ''}`, undefined, { silent: true })));
}
export const createInspectionTemplate = async (body: object): Promise<InspectionTemplate> =>
  recordOf(dataOf(await api.post('/inspection-templates', body, { silent: true })));
export const updateInspectionTemplate = async (uuid: string, body: object): Promise<InspectionTemplate> =>
  recordOf(dataOf(await api.put(`/inspection-templates/${seg(uuid)}`, body, { silent: true })));
export async function deleteInspectionTemplate(uuid: string): Promise<void> {
  await api.delete(`/inspection-templates/${seg(uuid)}`, undefined, { silent: true });
}
export const duplicateInspectionTemplate = async (uuid: string): Promise<InspectionTemplate> =>
  recordOf(dataOf(await api.post(`/inspection-templates/${seg(uuid)}/duplicate`, {}, { silent: true })));

// Inspections of a work order.
const base = (worksheetUuid: string) => `/worksheets/${seg(worksheetUuid)}/inspections`;
const one = (worksheetUuid: string, uuid: string) => `${base(worksheetUuid)}/${seg(uuid)}`;

export const getInspections = async (worksheetUuid: string): Promise<Inspection[]> =>
  listOf<Inspection>(dataOf(await api.get(base(worksheetUuid), undefined, { silent: true })));
export const startInspection = async (worksheetUuid: string, templateUuid: string): Promise<Inspection> =>
  recordOf(dataOf(await api.post(base(worksheetUuid), { templateUuid }, { silent: true })));
export const getInspection = async (worksheetUuid: string, uuid: string): Promise<Inspection> =>
  recordOf(dataOf(await api.get(one(worksheetUuid, uuid), undefined, { silent: true })));
export const saveInspection = async (worksheetUuid: string, uuid: string, body: object): Promise<Inspection> =>
  recordOf(dataOf(await api.put(one(worksheetUuid, uuid), body, { silent: true })));
export async function deleteInspection(worksheetUuid: string, uuid: string): Promise<void> {
  await api.delete(one(worksheetUuid, uuid), undefined, { silent: true });
}
/** Task lines for the chosen findings (each finding once, however often asked). */
export const addFindingLines = async (worksheetUuid: string, uuid: string, body: object): Promise<FindingLinesAnswer> =>
  recordOf(dataOf(await api.post(`${one(worksheetUuid, uuid)}/findings`, body, { silent: true })));

// A checkpoint's photos and videos (media of the work order).
const resolved = (m: InspectionMedia): InspectionMedia => ({ ...m, cdnUrl: apiUrl(m.cdnUrl) ?? m.cdnUrl, thumbnailUrl: apiUrl(m.thumbnailUrl) });
export const getInspectionMedia = async (worksheetUuid: string, uuid: string): Promise<InspectionMedia[]> =>
  listOf<InspectionMedia>(dataOf(await api.get(`${one(worksheetUuid, uuid)}/media`, undefined, { silent: true }))).map(resolved);
export async function uploadInspectionMedia(worksheetUuid: string, uuid: string, file: File, sectionIndex: number, itemIndex: number): Promise<InspectionMedia> {
  const form = new FormData();
  form.append('sectionIndex', String(sectionIndex));
  form.append('itemIndex', String(itemIndex));
  form.append('file', file, file.name);
  return resolved(recordOf(dataOf(await api.post(`${one(worksheetUuid, uuid)}/media`, form, { silent: true }))));
}

/** The work order's lines, for telling which findings are already on it. */
export const getWorksheetEntries = async (worksheetUuid: string): Promise<Record<string, unknown>[]> =>
  listOf<Record<string, unknown>>(dataOf(await api.get(`/worksheets/${seg(worksheetUuid)}/entries`, undefined, { silent: true })));
