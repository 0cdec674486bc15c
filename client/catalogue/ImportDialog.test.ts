import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { defineComponent, h, ref } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { json, startScriptedSdk, type SeenRequest } from '../core/api/testing';
import { mountAt, startTranslations } from '../core/testing';
import { notifications } from '../core/notifications/toast';
import ImportDialog from './ImportDialog.vue';
import { IMPORT_POLL_MS } from './useProductImport';

beforeAll(() => startTranslations());
afterEach(() => {
  vi.useRealTimers();
  document.body.innerHTML = '';
});

const MAPPING = { code: 'IMPORT_FIELD_PRODUCT_CODE', name: 'IMPORT_FIELD_PRODUCT_NAME', notes: 'IGNORE_FIELD' };
const row = (code: string, status = 'create') => ({ code, name: `Part ${code}`, notes: '', _status: status, _row: 2 });
const checked = (errors: number, rows: number) => ({
  isValid: errors === 0,
  summary: { totalRows: rows, validRows: rows - errors, invalidRows: errors },
  errors: Array.from({ length: errors }, (_, i) => ({ row: i + 2, message: 'Name is required' })),
  preview: Array.from({ length: rows - errors }, (_, i) => row(`P${i}`, i === 1 ? 'update' : 'create')),
  fieldMapping: MAPPING,
});

describe('product import dialog', () => {
  it('checks each chosen file, opens the steps it allows, then follows the job to the end', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const checks: Response[] = [
      json(400, { message: 'The file is not a CSV file', type: 'VALIDATION', source: 'CLIENT' }),
      json(200, checked(12, 16)),
      json(200, checked(0, 5)),
    ];
    const statuses = [json(200, { status: 'processing', progress: { processed: 2, total: 5, errors: 0 } }), json(200, { status: 'completed', progress: { processed: 5, total: 5, errors: 0 }, result: { created: 4, updated: 1 } })];
    const seen = startScriptedSdk((req: SeenRequest) =>
      req.url.endsWith('/validate') ? checks.shift()! : req.url.endsWith('/import/products') ? json(200, { jobId: 'job-1' }) : statuses.shift()!,
    );
    const visible = ref(true);
    let imported = 0;
    const Page = defineComponent({
      setup: () => () => h(ImportDialog, { visible: visible.value, 'onUpdate:visible': (v: boolean) => (visible.value = v), onImported: () => imported++ }),
    });
    await mountAt('/products', [{ path: '/products', component: Page }]);
    const $ = (selector: string) => document.querySelector<HTMLElement>(selector);
    const text = (selector: string) => $(selector)?.textContent?.replace(/\s+/g, ' ').trim();
    const stepOpen = (title: string) => [...document.querySelectorAll('.fx-step__head')].find((b) => b.textContent?.includes(title))!.getAttribute('aria-expanded');
    const start = () => $('[data-testid="import-start"]') as HTMLButtonElement;
    const choose = async (name: string) => {
      const input = $('[data-testid="import-file"]') as HTMLInputElement;
      Object.defineProperty(input, 'files', { value: [new File(['code,name\n'], name, { type: 'text/csv' })], configurable: true });
      input.dispatchEvent(new Event('change'));
      await flushPromises();
    };

    await choose('photo.png');
    expect(text('[role="alert"]')).toBe('File validation failed.');
    expect([stepOpen('1.'), stepOpen('2.'), stepOpen('3.'), start().disabled]).toEqual(['true', 'false', 'false', true]);

    await choose('parts-with-errors.csv');
    expect(text('[data-testid="import-badge"]')).toBe('4 valides, 12 erreurs');
    expect([stepOpen('1.'), stepOpen('2.'), stepOpen('3.'), start().disabled]).toEqual(['false', 'true', 'false', true]);
    const lines = [...document.querySelectorAll('.fx-import__errors li')].map((li) => li.textContent);
    expect([lines.length, lines[0], lines[10]]).toEqual([11, 'Ligne 2: Name is required', '... et 2 autres erreurs']);
    expect(text('[data-testid="import-preview"]')).toContain('+1 enregistrement supplémentaire...');

    await choose('parts.csv');
    expect([stepOpen('1.'), stepOpen('2.'), stepOpen('3.'), start().disabled]).toEqual(['false', 'true', 'true', false]);
    expect([...document.querySelectorAll('.fx-import__table tbody tr td:last-child')].map((td) => td.textContent)).toEqual(['Nouveau', 'Mise à jour', 'Nouveau']);
    const notes = $('[data-testid="import-mapping"] select[aria-label="notes"]') as HTMLSelectElement;
    expect(notes.value).toBe('IGNORE_FIELD');
    notes.value = 'IMPORT_FIELD_BARCODE';
    notes.dispatchEvent(new Event('change'));

    start().click();
    await flushPromises();
    expect(text('[data-testid="import-progress"]')).toMatch(/Importation en cours\.\.\.\s*2 \/ 5 · 0 erreurs/);
    expect(seen.filter((r) => r.url.includes('/status'))).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(IMPORT_POLL_MS);
    await flushPromises();
    expect(seen.filter((r) => r.url.includes('/status'))).toHaveLength(2);
    expect([imported, visible.value, notifications[0]?.title]).toEqual([1, false, 'Import successful! 4 created, 1 updated.']);
  });
});
