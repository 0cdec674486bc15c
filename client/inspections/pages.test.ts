import { describe, expect, it } from 'vitest';
import { flushPromises } from '@vue/test-utils';
import { defineComponent, h } from 'vue';
import { json, startScriptedSdk, type SeenRequest } from '../core/api/testing';
import { mountAt, viewTestHooks } from '../core/testing';
import PageInspectionTemplateList from './PageInspectionTemplateList.vue';
import WorksheetInspections from './WorksheetInspections.vue';

viewTestHooks();

const STARTER = {
  uuid: 't-1', name: 'Vehicle inspection', description: 'The usual checkpoints', equipmentTypeId: null, equipmentType: null, isDefault: true, isSystem: true,
  sections: [{ name: 'Brakes', order: 0, items: [{ label: 'Pads', type: 'CHECK', order: 0, required: true }] }],
};
const OWN = { ...STARTER, uuid: 't-2', name: 'Trucks', isDefault: false, isSystem: false, equipmentTypeId: 2, equipmentType: { id: 2, name: 'Truck' } };
const SNAPSHOT = [{ name: 'Brakes', order: 0, items: [{ label: 'Pads', type: 'CHECK', order: 0, required: true }, { label: 'Disc', type: 'MEASURE', order: 1, required: true }] }];
const COMPLETED = {
  uuid: 'i-1', template: { name: 'Vehicle inspection' }, templateSnapshot: SNAPSHOT, status: 'COMPLETED', notes: null, inspectedBy: { fullname: 'Sam Garage' },
  inspectedAt: '2026-12-01T10:00:00Z', responses: [{ sectionIndex: 0, itemIndex: 0, value: true, severity: null }, { sectionIndex: 0, itemIndex: 1, value: 2, severity: 'URGENT' }],
};

function server(answer: (req: SeenRequest) => Response) {
  const state = { up: false };
  const seen = startScriptedSdk((req) => (state.up ? answer(req) : Promise.reject(new TypeError('Failed to fetch'))));
  return { state, seen };
}
const text = (selector: string) => [...document.querySelectorAll(selector)].map((e) => e.textContent?.replace(/\s+/g, ' ').trim());
const click = async (el: Element | null | undefined) => {
  (el as HTMLElement).click();
  await flushPromises();
};

describe('inspection templates page', () => {
  it('says the list could not be loaded, then shows the templates with their badges; system ones are not edited', async () => {
    const { state } = server(() => json(200, { list: [STARTER, OWN] }));
    await mountAt('/settings/inspection-templates', [{ path: '/settings/inspection-templates', component: PageInspectionTemplateList }]);
    await flushPromises();
    expect([!!document.querySelector('[data-testid="list-error"]'), !!document.querySelector('[data-testid="inspection-template-empty"]')]).toEqual([true, false]);
    state.up = true;
    await click(document.querySelector('[data-testid="list-error"] button'));
    expect(text('[data-testid="template-row"] strong')).toEqual(['Vehicle inspection', 'Trucks']);
    expect(text('[data-testid="template-row"]')[0]).toContain('Par défaut');
    expect(text('[data-testid="template-row"]')[0]).toContain('Système');
    expect(document.querySelectorAll('[aria-label^="Edit"]').length).toBe(1);
    await click(document.querySelector('[data-testid="template-row"]'));
    expect(document.querySelector('[data-testid="inspection-template-drawer"]')).toBeNull();
  });

  it('checks a new template before sending it', async () => {
    const { state, seen } = server((req) => (req.url.startsWith('/api/inspection-templates') ? json(200, { list: [] }) : json(200, [])));
    state.up = true;
    await mountAt('/settings/inspection-templates', [{ path: '/settings/inspection-templates', component: PageInspectionTemplateList }]);
    await flushPromises();
    await click(document.querySelector('[data-testid="inspection-template-empty"] button'));
    expect(document.querySelector('[data-testid="inspection-template-drawer"]')).not.toBeNull();
    await click([...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === 'Save'));
    expect(document.querySelector('[data-testid="form-error"]')?.textContent).toBeTruthy();
    expect(seen.filter((r) => r.method === 'POST')).toHaveLength(0);
  });
});

describe('inspections of a work order', () => {
  const Host = (uuid: string) => defineComponent({ render: () => h(WorksheetInspections, { worksheetUuid: uuid }) });

  it('stays hidden without templates or inspections', async () => {
    const { state } = server((req) => json(200, { list: [] }));
    state.up = true;
    await mountAt('/w', [{ path: '/w', component: Host('w-1') }]);
    await flushPromises();
    expect(document.querySelector('[data-testid="worksheet-inspections"]')).toBeNull();
  });

  it('offers a retry when the list could not be read, then shows status, findings bar and inspector', async () => {
    const { state } = server((req) => (req.url.includes('/inspections') ? json(200, { list: [COMPLETED] }) : json(200, { list: [STARTER] })));
    await mountAt('/w', [{ path: '/w', component: Host('w-1') }]);
    await flushPromises();
    expect(document.querySelector('[data-testid="worksheet-inspections"] [data-testid="list-error"]')).not.toBeNull();
    state.up = true;
    await click(document.querySelector('[data-testid="list-error"] button'));
    expect(text('[data-testid="inspection-status"]')).toEqual(['Completed']);
    expect(document.querySelector('[role="img"]')?.getAttribute('title')).toBe('1 OK · 1 URGENT');
    expect(document.body.textContent).toContain('Sam Garage');
    expect(document.querySelectorAll('[data-testid="inspection-select"]')).toHaveLength(1);
  });
});
