import { beforeEach, describe, expect, it } from 'vitest';
import dayjs from 'dayjs';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk } from '../core/api/testing';
import { InvoiceObj, invoiceDefaults } from './InvoiceObj';

beforeEach(() => setActivePinia(createPinia()));

describe('InvoiceObj', () => {
  it('is issued today and due 30 days later, without tax group or purchase-order number', () => {
    expect(invoiceDefaults(dayjs('2026-01-15T10:00:00'))).toEqual({ issuedAt: '2026-01-15', dueAt: '2026-02-14', taxGroup: null, poNumber: '' });
    const invoice = new InvoiceObj({ issuedAt: '2026-03-01' });
    expect([invoice.issuedAt, invoice.isModified()]).toEqual(['2026-03-01', false]);
  });

  it.each([
    ['a tax group without id is sent as null', { name: 'draft group' }, null],
    ['a tax group with an id is sent whole', { id: 3, name: 'TPS, TVQ' }, { id: 3, name: 'TPS, TVQ' }],
  ])('creates: %s; keeps the uuid and number; has no pending change', async (_n, taxGroup, sent) => {
    const seen = startScriptedSdk(() => json(201, { uuid: 'inv-1', invoiceId: 1042, status: 'DRAFT' }));
    const invoice = new InvoiceObj({ customer: { uuid: 'c1' }, context: 'WORKSHEET', taxGroup });
    invoice.poNumber = 'PO-7';
    await invoice.create();
    expect(seen[0]).toMatchObject({ method: 'POST', url: '/api/invoices' });
    expect(JSON.parse(seen[0].body!)).toEqual({
      customer: { uuid: 'c1' },
      dueAt: invoice.dueAt,
      issuedAt: invoice.issuedAt,
      context: 'WORKSHEET',
      poNumber: 'PO-7',
      taxGroup: sent,
    });
    expect([invoice.uuid, invoice.invoiceId, invoice.isModified()]).toEqual(['inv-1', 1042, false]);
  });

  it('updates with the whole record and rebases', async () => {
    const seen = startScriptedSdk(() => json(200, {}));
    const invoice = new InvoiceObj({ uuid: 'inv-1' });
    invoice.poNumber = 'PO-8';
    await invoice.update();
    expect(seen[0]).toMatchObject({ method: 'PUT', url: '/api/invoices/inv-1' });
    expect(JSON.parse(seen[0].body!)).toEqual(invoice.toJSON());
    expect(invoice.isModified()).toBe(false);
  });

  it('leaves a failed create pending', async () => {
    startScriptedSdk(() => json(400, { message: 'ERR_CUSTOMER_DETAILS_REQUIRED', type: 'VALIDATION', source: 'CLIENT' }));
    const invoice = new InvoiceObj();
    invoice.poNumber = 'PO-9';
    await expect(invoice.create()).rejects.toMatchObject({ message: 'ERR_CUSTOMER_DETAILS_REQUIRED' });
    expect([invoice.uuid, invoice.isModified()]).toEqual([undefined, true]);
  });
});
