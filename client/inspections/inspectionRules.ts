// The rules of inspections the views share: when a checkpoint counts as answered, the progress, the
// severity counts, the findings and which of them are already lines of the work order, and the
// template editor's defaults, checks and body.
import type { InspectionSeverity } from '../core/domain/enums';
import type { Inspection, InspectionResponse, InspectionTemplate, TemplateItem, TemplateSection } from './inspectionService';

export const SEVERITY_COLORS: Record<InspectionSeverity, string> = { OK: '#22c55e', ATTENTION: '#f59e0b', URGENT: '#ef4444' };
export const STATUS_COLORS: Record<string, string> = { DRAFT: '#f59e0b', COMPLETED: '#22c55e' };

export const responseAt = (responses: InspectionResponse[], s: number, i: number): InspectionResponse | undefined =>
  responses.find((r) => r.sectionIndex === s && r.itemIndex === i);

/** As the form shows them: an answer stored true without a severity reads as OK. */
export const normalizedResponses = (responses: InspectionResponse[]): InspectionResponse[] =>
  responses.map((r) => (r.value === true && !r.severity ? { ...r, severity: 'OK' } : { ...r }));

/** A photo checkpoint needs a file; any other needs a severity or a value. */
export function isAnswered(item: Pick<TemplateItem, 'type'>, response: InspectionResponse | undefined): boolean {
  if (!response) return false;
  if (item.type === 'PHOTO_REQUIRED') return (response.mediaUuids?.length ?? 0) > 0;
  return response.severity != null || (response.value !== null && response.value !== undefined);
}

export interface Progress {
  sections: { answered: number; total: number }[];
  answered: number;
  total: number;
  percent: number;
}

export function progressOf(snapshot: TemplateSection[], responses: InspectionResponse[]): Progress {
  const sections = snapshot.map((section, s) => ({
    answered: section.items.filter((item, i) => isAnswered(item, responseAt(responses, s, i))).length,
    total: section.items.length,
  }));
  const answered = sections.reduce((n, s) => n + s.answered, 0);
  const total = sections.reduce((n, s) => n + s.total, 0);
  return { sections, answered, total, percent: total ? Math.round((answered / total) * 100) : 0 };
}

/** Answers by severity: their own, or OK for a bare true. */
export function severityCounts(responses: InspectionResponse[]): Record<InspectionSeverity, number> {
  const counts: Record<InspectionSeverity, number> = { OK: 0, ATTENTION: 0, URGENT: 0 };
  for (const r of responses) {
    const severity = r.severity ?? (r.value === true ? 'OK' : null);
    if (severity) counts[severity] += 1;
  }
  return counts;
}

export interface Finding {
  key: string;
  inspectionUuid: string;
  templateName: string;
  sectionIndex: number;
  itemIndex: number;
  sectionName: string;
  itemLabel: string;
  severity: 'ATTENTION' | 'URGENT';
  notes?: string;
  serviceId?: number | null;
}

/** The Minor and Major answers of the inspections whose checkpoint is in the snapshot. */
export function findingsOf(inspections: Inspection[]): Finding[] {
  const out: Finding[] = [];
  for (const inspection of inspections) {
    for (const r of inspection.responses ?? []) {
      if (r.severity !== 'ATTENTION' && r.severity !== 'URGENT') continue;
      const section = inspection.templateSnapshot?.[r.sectionIndex];
      const item = section?.items?.[r.itemIndex];
      if (!section || !item) continue;
      out.push({
        key: `${inspection.uuid}:${r.sectionIndex}:${r.itemIndex}`,
        inspectionUuid: inspection.uuid,
        templateName: inspection.template?.name ?? '',
        sectionIndex: r.sectionIndex,
        itemIndex: r.itemIndex,
        sectionName: section.name,
        itemLabel: item.label,
        severity: r.severity,
        notes: r.notes,
        serviceId: item.serviceId ?? null,
      });
    }
  }
  return out;
}

interface SourcedLine {
  sourceType?: unknown;
  sourceInspectionUuid?: unknown;
  sourceItemLabel?: unknown;
  content?: unknown;
}

/**
 * The keys of the findings a line of the work order already came from: among the findings of the
 * line's inspection with the line's item label, the only one, or, when several, the one whose
 * "section > label" is in the line's content.
 */
export function addedFindings(findings: Finding[], lines: SourcedLine[]): Set<string> {
  const added = new Set<string>();
  for (const line of lines) {
    if (line.sourceType !== 'INSPECTION') continue;
    const candidates = findings.filter((f) => f.inspectionUuid === line.sourceInspectionUuid && f.itemLabel === line.sourceItemLabel);
    if (candidates.length === 1) added.add(candidates[0].key);
    else {
      const content = typeof line.content === 'string' ? line.content : '';
      const match = candidates.find((f) => content.includes(`${f.sectionName} > ${f.itemLabel}`));
      if (match) added.add(match.key);
    }
  }
  return added;
}

/** "[Major] Brakes > Pads", then the notes on the next line. */
export const findingContent = (f: Finding, severityTitle: string): string =>
  `[${severityTitle}] ${f.sectionName} > ${f.itemLabel}${f.notes ? `\n${f.notes}` : ''}`;

/** A number that grows with every call, even within one millisecond. */
export function revisionClock(now: () => number = Date.now): () => number {
  let last = 0;
  return () => (last = Math.max(now(), last + 1));
}

// The template editor.
export const newItem = (order: number): TemplateItem => ({ label: '', type: 'CHECK', order, required: true, serviceId: null, options: { unit: '', min: null, max: null } });
export const newSection = (order: number): TemplateSection => ({ name: '', order, items: [newItem(0)] });

export function newTemplate(): InspectionTemplate {
  return { name: '', description: '', equipmentTypeId: null, isDefault: false, sections: [newSection(0)] };
}

/** A deep copy to edit: every item with a service (or null) and options. */
export function editableCopy(template: InspectionTemplate): InspectionTemplate {
  const copy = JSON.parse(JSON.stringify(template)) as InspectionTemplate;
  for (const section of copy.sections)
    for (const item of section.items) {
      item.serviceId = item.serviceId ?? null;
      item.options = { unit: item.options?.unit ?? '', min: item.options?.min ?? null, max: item.options?.max ?? null };
    }
  return copy;
}

/** Positions become the order again (after a move or a deletion). */
export function renumber(sections: TemplateSection[]): void {
  sections.forEach((s, si) => {
    s.order = si;
    s.items.forEach((it, ii) => (it.order = ii));
  });
}

/** The codes of the first problems: the name, the sections, then each section in turn. */
export function templateProblems(t: InspectionTemplate): string[] {
  const codes: string[] = [];
  if (!t.name.trim()) codes.push('ERR_NAME_REQUIRED');
  if (!t.sections.length) return [...codes, 'ERR_SECTIONS_MIN_ONE'];
  for (const section of t.sections) {
    if (!section.name.trim()) return [...codes, 'ERR_SECTION_NAME_REQUIRED'];
    if (!section.items.length) return [...codes, 'ERR_SECTION_ITEMS_MIN_ONE'];
    if (section.items.some((it) => !it.label.trim())) return [...codes, 'ERR_LABEL_REQUIRED'];
  }
  return codes;
}

const filled = (v: unknown): boolean => v !== null && v !== undefined && String(v).trim() !== '';

export function templateBody(t: InspectionTemplate): Record<string, unknown> {
  const description = (t.description ?? '').trim();
  return {
    name: t.name.trim(),
    description: description || null,
    sections: t.sections.map((s, si) => ({
      name: s.name.trim(),
      order: si,
      items: s.items.map((it, ii) => {
        const item: Record<string, unknown> = { label: it.label.trim(), type: it.type, order: ii, required: it.required };
        if (it.serviceId != null) item.serviceId = it.serviceId;
        if (it.type === 'MEASURE') {
          const options: Record<string, unknown> = {};
          const unit = (it.options?.unit ?? '').trim();
          if (unit) options.unit = unit;
          if (filled(it.options?.min)) options.min = Number(it.options?.min);
          if (filled(it.options?.max)) options.max = Number(it.options?.max);
          item.options = options;
        }
        return item;
      }),
    })),
    equipmentTypeId: t.equipmentTypeId ?? null,
    isDefault: t.isDefault,
  };
}
