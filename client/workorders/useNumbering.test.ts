import { beforeEach, describe, expect, it } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk } from '../core/api/testing';
import { useNumbering } from './useNumbering';

beforeEach(() => setActivePinia(createPinia()));

const PREFERENCES = {
  invoiceStartNumber: 2040,
  worksheetStartNumber: 118,
  language: 'fr-CA',
  currency: 'CAD',
  dateTime: { dateFormat: 'DD/MM/YYYY', timeFormat: 'HH:mm', timezone: 'America/Toronto' },
  hourlyRates: { rateType: 'FLAT', valuePerUnit: '95.50' },
  legal: { registrationNumber: '1170', legalForm: 'Inc.', shareCapital: '', registrationCity: 'Lévis' },
  showCustomerTaxId: false,
};

describe('work-order numbering', () => {
  it('holds 1 until the preferences arrive, then saves the start number with every other preference unchanged', async () => {
    const seen = startScriptedSdk((req) => (req.method === 'GET' ? json(200, { preferences: PREFERENCES }) : json(200, {})));
    const numbering = useNumbering();
    expect(numbering.preferences.value).toMatchObject({ invoiceStartNumber: 1, worksheetStartNumber: 1, language: 'en' });
    await numbering.load();
    numbering.preferences.value.worksheetStartNumber = 5000;
    expect(await numbering.save()).toBe(true);
    expect(seen.map((r) => `${r.method} ${r.url}`)).toEqual(['GET /api/account/preferences', 'PUT /api/account/preferences']);
    expect(JSON.parse(seen[1].body!)).toEqual({ ...PREFERENCES, worksheetStartNumber: 5000 });
  });

  it('sends nothing when the record breaks its rules', async () => {
    const seen = startScriptedSdk(() => json(200, { preferences: { ...PREFERENCES, hourlyRates: { rateType: 'FLAT', valuePerUnit: 'ninety' } } }));
    const numbering = useNumbering();
    await numbering.load();
    expect([await numbering.save(), seen.length]).toEqual([false, 1]);
  });
});
