import { describe, expect, it } from 'vitest';
import { addedFindings, findingContent, findingsOf, progressOf, revisionClock, severityCounts, templateBody, templateProblems, newTemplate } from './inspectionRules';
import type { Inspection, InspectionResponse, TemplateSection } from './inspectionService';

const snapshot: TemplateSection[] = [
  { name: 'Brakes', order: 0, items: [{ label: 'Pads', type: 'CHECK', order: 0, required: false }, { label: 'Disc', type: 'MEASURE', order: 1, required: true }] },
  { name: 'Body', order: 1, items: [{ label: 'Pads', type: 'CHECK', order: 0, required: true }, { label: 'Plate', type: 'PHOTO_REQUIRED', order: 1, required: true }] },
];
const r = (s: number, i: number, value: InspectionResponse['value'], severity: InspectionResponse['severity'] = null, extra: Partial<InspectionResponse> = {}): InspectionResponse => ({
  sectionIndex: s,
  itemIndex: i,
  value,
  severity,
  ...extra,
});

describe('progress', () => {
  it.each([
    ['nothing answered', [], 0, 0, [0, 0]],
    ['a finding alone answers a check', [r(0, 0, null, 'OK')], 1, 25, [1, 0]],
    ['a cleared check is unanswered', [r(0, 0, null, null)], 0, 0, [0, 0]],
    ['a measure by its value', [r(0, 1, 0)], 1, 25, [1, 0]],
    ['a photo checkpoint with a severity but no photo', [r(1, 1, null, 'URGENT')], 0, 0, [0, 0]],
    ['a photo checkpoint with a photo', [r(1, 1, null, null, { mediaUuids: ['m'] })], 1, 25, [0, 1]],
    ['three of four', [r(0, 0, true, 'OK'), r(0, 1, 2), r(1, 0, true, 'OK')], 3, 75, [2, 1]],
  ] as const)('%s', (_what, responses, answered, percent, sections) => {
    const p = progressOf(snapshot, [...responses]);
    expect([p.answered, p.total, p.percent]).toEqual([answered, 4, percent]);
    expect(p.sections.map((s) => s.answered)).toEqual(sections);
  });

  it('is 0 % without checkpoints', () => expect(progressOf([], []).percent).toBe(0));
});

describe('findings', () => {
  const inspection = (uuid: string, responses: InspectionResponse[]): Inspection => ({
    uuid,
    template: { name: 'Spring' },
    templateSnapshot: snapshot,
    responses,
    status: 'COMPLETED',
    notes: null,
  });
  const a = inspection('a', [r(0, 0, true, 'URGENT', { notes: 'Worn' }), r(1, 0, true, 'ATTENTION'), r(0, 1, 3, 'OK'), r(5, 0, true, 'URGENT')]);

  it('keeps Minor and Major answers whose checkpoint exists', () => {
    expect(findingsOf([a]).map((f) => [f.key, f.sectionName, f.itemLabel, f.severity])).toEqual([
      ['a:0:0', 'Brakes', 'Pads', 'URGENT'],
      ['a:1:0', 'Body', 'Pads', 'ATTENTION'],
    ]);
    expect(findingContent(findingsOf([a])[0], 'Major')).toBe('[Major] Brakes > Pads\nWorn');
  });

  it('tells the findings already on the work order, two of the same label by their content', () => {
    const findings = findingsOf([a, inspection('b', [r(0, 1, 1, 'ATTENTION')])]);
    const lines = [
      { sourceType: 'INSPECTION', sourceInspectionUuid: 'a', sourceItemLabel: 'Pads', content: '[Minor] Body > Pads' },
      { sourceType: 'INSPECTION', sourceInspectionUuid: 'b', sourceItemLabel: 'Disc', content: 'anything' },
      { sourceType: 'MANUAL', sourceInspectionUuid: 'a', sourceItemLabel: 'Pads', content: 'Brakes > Pads' },
    ];
    expect([...addedFindings(findings, lines)].sort()).toEqual(['a:1:0', 'b:0:1']);
  });

  it('counts severities, a bare true as OK', () => {
    expect(severityCounts([r(0, 0, true), r(0, 1, 2, 'URGENT'), r(1, 0, null, null), r(1, 1, null, 'OK')])).toEqual({ OK: 2, ATTENTION: 0, URGENT: 1 });
  });
});

describe('template editor', () => {
  it.each([
    ['complete', (t: ReturnType<typeof newTemplate>) => { t.name = 'A'; t.sections[0].name = 'S'; t.sections[0].items[0].label = 'I'; }, []],
    ['nothing filled', () => {}, ['ERR_NAME_REQUIRED', 'ERR_SECTION_NAME_REQUIRED']],
    ['no section', (t: ReturnType<typeof newTemplate>) => { t.name = 'A'; t.sections = []; }, ['ERR_SECTIONS_MIN_ONE']],
    ['empty section', (t: ReturnType<typeof newTemplate>) => { t.name = 'A'; t.sections[0].name = 'S'; t.sections[0].items = []; }, ['ERR_SECTION_ITEMS_MIN_ONE']],
    ['blank label', (t: ReturnType<typeof newTemplate>) => { t.name = 'A'; t.sections[0].name = 'S'; t.sections[0].items[0].label = '  '; }, ['ERR_LABEL_REQUIRED']],
  ])('checks a template: %s', (_what, change, codes) => {
    const t = newTemplate();
    change(t);
    expect(templateProblems(t)).toEqual(codes);
  });

  it('sends trimmed texts, positions as order, options only for measures', () => {
    const t = newTemplate();
    t.name = ' Spring ';
    t.sections[0].name = ' Brakes ';
    t.sections[0].order = 9;
    t.sections[0].items = [
      { label: ' Disc ', type: 'MEASURE', order: 4, required: true, serviceId: 7, options: { unit: ' mm ', min: '2', max: '' } },
      { label: 'Pads', type: 'CHECK', order: 1, required: false, serviceId: null, options: { unit: 'x', min: 1, max: 2 } },
    ];
    expect(templateBody(t)).toEqual({
      name: 'Spring',
      description: null,
      equipmentTypeId: null,
      isDefault: false,
      sections: [
        {
          name: 'Brakes',
          order: 0,
          items: [
            { label: 'Disc', type: 'MEASURE', order: 0, required: true, serviceId: 7, options: { unit: 'mm', min: 2 } },
            { label: 'Pads', type: 'CHECK', order: 1, required: false },
          ],
        },
      ],
    });
  });
});

it('gives revisions that always grow', () => {
  const next = revisionClock(() => 1000);
  expect([next(), next(), next()]).toEqual([1000, 1001, 1002]);
});
