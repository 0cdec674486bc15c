import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { startScriptedSdk } from '../api/testing';
import { notifications } from '../notifications/toast';
import { fakeShell } from '../platform/testing';
import { fileNameOf, printBlankForm, printBlob, runPrint } from './printDocument';

const pdf = (headers: Record<string, string> = {}, status = 200) =>
  new Response(new Blob(['%PDF-1.5'], { type: 'application/pdf' }), { status, headers: { 'content-type': 'application/pdf', ...headers } });

beforeEach(() => {
  setActivePinia(createPinia());
  notifications.splice(0);
  URL.createObjectURL = vi.fn(() => 'blob:doc');
  URL.revokeObjectURL = vi.fn();
});
afterEach(() => vi.useRealTimers());

describe('the file name of a document answer', () => {
  it.each([
    ['attachment; filename="work-order-12.pdf"', 'work-order-12.pdf'],
    ['attachment; filename=work-order-12.pdf', 'work-order-12.pdf'],
    ["attachment; filename=\"bon d'_t_.pdf\"; filename*=UTF-8''bon%20d%27%C3%A9t%C3%A9.pdf", "bon d'été.pdf"],
    ['inline; filename=""', null],
    ['inline', null],
    [undefined, null],
  ])('%s gives %s', (header, name) => expect(fileNameOf(header)).toBe(name));
});

describe('saving a document', () => {
  const saved = () => {
    const names: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      names.push(this.download);
    });
    return names;
  };

  it('saves it under the name the answer gives, else ferrovex.pdf or the caller’s name', async () => {
    const names = saved();
    const seen = startScriptedSdk((req) => (req.url.includes('/w-1/') ? pdf({ 'content-disposition': 'attachment; filename="work-order-7.pdf"' }) : pdf()));
    await runPrint('/worksheets/w-1/download', false);
    await runPrint('/worksheets/w-2/download', false);
    await runPrint('/worksheets/w-2/download', false, 'worksheet.pdf');
    expect(seen.map((r) => r.url)).toEqual(['/api/worksheets/w-1/download', '/api/worksheets/w-2/download', '/api/worksheets/w-2/download']);
    expect(names).toEqual(['work-order-7.pdf', 'ferrovex.pdf', 'worksheet.pdf']);
  });
});

describe('printing a document', () => {
  it('opens the print dialog 500 ms after the frame has loaded, and removes the frame once printing is over', async () => {
    vi.useFakeTimers();
    const done = printBlob(new Blob(['%PDF']));
    const frame = document.querySelector<HTMLIFrameElement>('[data-testid="print-frame"]')!;
    expect(frame.src).toBe('blob:doc');
    const print = vi.fn();
    Object.defineProperty(frame, 'contentWindow', { value: { print, focus: vi.fn(), addEventListener: vi.fn(), removeEventListener: vi.fn() } });
    frame.onload!(new Event('load'));
    await vi.advanceTimersByTimeAsync(499);
    expect(print).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await done;
    expect(print).toHaveBeenCalledOnce();
    expect(document.body.contains(frame)).toBe(true);
    window.dispatchEvent(new Event('afterprint'));
    expect(document.body.contains(frame)).toBe(false);
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:doc');
  });

  it('in the desktop program, hands the PDF to the shell’s print dialog under the answer’s name, without a frame', async () => {
    const shell = fakeShell({ print_pdf: () => true });
    try {
      startScriptedSdk((req) => (req.url.includes('/w-1/') ? pdf({ 'content-disposition': 'inline; filename="work-order-7.pdf"' }) : pdf()));
      await runPrint('/worksheets/w-1/print', true);
      await printBlankForm('/worksheets/print');
      expect(shell.calls('print_pdf')).toEqual([
        { data: btoa('%PDF-1.5'), title: 'work-order-7.pdf' },
        { data: btoa('%PDF-1.5'), title: 'blank-form.pdf' },
      ]);
      expect(document.querySelector('[data-testid="print-frame"]')).toBeNull();
    } finally {
      shell.remove();
    }
  });

  it('tells the person when the blank form cannot be made, and takes its notice away', async () => {
    startScriptedSdk(() => new Response(JSON.stringify({ message: 'ERR_X', type: 'NOT_FOUND' }), { status: 404, headers: { 'content-type': 'application/json' } }));
    await printBlankForm('/worksheets/print');
    expect(notifications.map((n) => [n.type, n.message])).toEqual([['error', 'Erreur lors de la préparation du document']]);
  });
});
