import { describe, expect, it } from 'vitest';
import { flushPromises } from '@vue/test-utils';
import { json, startScriptedSdk, type SeenRequest } from '../core/api/testing';
import { mountAt, viewTestHooks } from '../core/testing';
import { notifications } from '../core/notifications/toast';
import SettingsPricing from './SettingsPricing.vue';

viewTestHooks();

const MATRIX = {
  uuid: 'm',
  brackets: [
    { costFrom: 100, costTo: null, markupPercent: 25, sortOrder: 1 },
    { costFrom: 0, costTo: 100, markupPercent: 40, sortOrder: 0 },
  ],
  floorMarkupPercent: 10,
  categoryMarkups: [{ categoryId: 1, markupPercent: 30 }],
};
const REFUSAL = { message: 'ERR_COST_TO_MUST_EXCEED_COST_FROM', type: 'VALIDATION', source: 'INTERNAL', details: [{ field: 'brackets[1].costTo', message: 'ERR_COST_TO_MUST_EXCEED_COST_FROM' }] };

async function page(simulate: (req: SeenRequest) => Response) {
  const seen = startScriptedSdk((req) => {
    if (req.url.includes('/categories')) return json(200, [{ id: 1, name: 'Brakes' }]);
    if (req.url.includes('/simulate')) return simulate(req);
    return json(200, MATRIX);
  });
  await mountAt('/settings/pricing', [{ path: '/settings/pricing', component: SettingsPricing }]);
  await flushPromises();
  const all = (id: string) => [...document.querySelectorAll<HTMLInputElement>(`[data-testid="${id}"]`)];
  const change = async (el: HTMLInputElement, value: string) => {
    el.value = value;
    el.dispatchEvent(new Event('input'));
    el.dispatchEvent(new Event('change'));
    await flushPromises();
  };
  const click = async (id: string) => {
    document.querySelector<HTMLButtonElement>(`[data-testid="${id}"]`)!.click();
    await flushPromises();
  };
  const posted = () => seen.filter((r) => r.url.includes('/simulate')).map((r) => JSON.parse(r.body!));
  return { all, change, click, posted };
}

describe('pricing settings', () => {
  it('simulates the edited tiers in their order with the floor and the category markups', async () => {
    const p = await page(() => json(200, { affectedCount: 0, currentTotalMargin: 0, projectedTotalMargin: 0, delta: 0, topImpacted: [] }));
    expect(p.all('bracket-from').map((i) => i.value)).toEqual(['0', '100']);
    await p.change(document.querySelector<HTMLInputElement>('#pricing-floor')!, '15');
    await p.click('bracket-add');
    await p.click('pricing-simulate');
    expect(p.posted()).toEqual([
      {
        brackets: [
          { costFrom: 0, costTo: 100, markupPercent: 40, sortOrder: 0 },
          { costFrom: 100, costTo: 200, markupPercent: 25, sortOrder: 1 },
          { costFrom: 200, costTo: null, markupPercent: 25, sortOrder: 2 },
        ],
        floorMarkupPercent: 15,
        categoryMarkups: [{ categoryId: 1, markupPercent: 30 }],
      },
    ]);
    expect(document.querySelector('[data-testid="matrix-impact"]')?.textContent).toContain('No products affected');
  });

  it('sends nothing while a tier ends below its start, and shows a refusal of the server on the row it names', async () => {
    const p = await page(() => json(400, REFUSAL));
    // Chaining pushes the second tier's start past its end.
    await p.click('bracket-add');
    await p.change(p.all('bracket-to')[0], '500');
    await p.click('pricing-simulate');
    expect(p.posted()).toEqual([]);
    const errors = () => [...document.querySelectorAll('[data-testid="bracket-row"]')].map((r) => r.querySelector('[data-testid="bracket-error"]')?.textContent ?? '');
    expect(errors()).toEqual(['', 'Cost to must be higher than cost from.', '']);

    await p.change(p.all('bracket-to')[1], '');
    expect(errors()).toEqual(['', '', '']);
    await p.click('pricing-simulate');
    expect(p.posted()).toHaveLength(1);
    expect(errors()).toEqual(['', 'Cost to must be higher than cost from.', '']);
    expect(notifications.map((n) => n.title)).toContain('Something went wrong. Please try again.');
    expect(p.all('bracket-to').map((i) => i.value)).toEqual(['500', '', '']);
  });
});
