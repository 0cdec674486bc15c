// The print flow every printed document shares: the server makes the PDF; the interface prints it
// from a hidden frame or saves it under the name the answer gives.
import { api } from '../api/api';
import { printPdf, printsThroughShell, saveFile } from '../platform';
import { removeToast, toast } from '../notifications/toast';

/** How long a loaded document waits before the print dialog opens. */
export const PRINT_DELAY_MS = 500;

export interface FetchedDocument {
  blob: Blob;
  /** The file name of the answer's content disposition, if it gave one. */
  fileName: string | null;
}

/**
 * The `filename` of a Content-Disposition header, surrounding quotes removed; `filename*` (RFC 5987,
 * UTF-8) wins over it when present. Null without a usable name.
 */
export function fileNameOf(disposition: string | null | undefined): string | null {
  if (!disposition) return null;
  const extended = /filename\*\s*=\s*UTF-8''([^;]+)/i.exec(disposition);
  if (extended) {
    try {
      const name = decodeURIComponent(extended[1].trim());
      if (name) return name;
    } catch {
      /* a malformed one: the plain name below */
    }
  }
  const plain = /filename\s*=\s*("([^"]*)"|[^;]*)/i.exec(disposition);
  const name = (plain?.[2] ?? plain?.[1] ?? '').trim().replace(/^"|"$/g, '');
  return name || null;
}

/** GETs a document through the API client. */
export async function fetchDocument(path: string): Promise<FetchedDocument> {
  const answer = await api.get(path, undefined, { silent: true });
  if (!('blob' in answer)) throw new Error('not a document');
  return { blob: answer.blob, fileName: fileNameOf(answer.headers['content-disposition']) };
}

/**
 * Loads the document into a hidden frame, waits PRINT_DELAY_MS once it has loaded, then opens the
 * print dialog for that frame. Resolves when the dialog is open (the caller's busy state ends); the
 * frame and the document go once printing is over.
 */
export function printBlob(blob: Blob, delay = PRINT_DELAY_MS): Promise<void> {
  const url = URL.createObjectURL(blob);
  const frame = document.createElement('iframe');
  frame.setAttribute('aria-hidden', 'true');
  frame.tabIndex = -1;
  frame.style.cssText = 'position:fixed;right:0;bottom:0;width:0;height:0;border:0;visibility:hidden';
  frame.dataset.testid = 'print-frame';
  let released = false;
  const release = () => {
    if (released) return;
    released = true;
    frame.remove();
    URL.revokeObjectURL(url);
  };
  return new Promise<void>((resolve, reject) => {
    frame.onload = () => {
      setTimeout(() => {
        try {
          const view = frame.contentWindow;
          if (!view) throw new Error('no frame to print');
          // The dialog is over when the print media state ends.
          const printing = window.matchMedia?.('print');
          const done = () => {
            printing?.removeEventListener?.('change', onChange);
            window.removeEventListener('afterprint', done);
            view.removeEventListener?.('afterprint', done);
            release();
          };
          const onChange = (e: MediaQueryListEvent) => {
            if (!e.matches) done();
          };
          printing?.addEventListener?.('change', onChange);
          window.addEventListener('afterprint', done);
          view.addEventListener?.('afterprint', done);
          view.focus();
          view.print();
          resolve();
        } catch (e) {
          release();
          reject(e);
        }
      }, delay);
    };
    frame.src = url;
    document.body.appendChild(frame);
  });
}

/**
 * Prints a fetched document: in the desktop program through the system's print dialog (resolves
 * once it is closed), in a browser from a hidden frame (resolves once the dialog is open).
 */
export async function printFetched(doc: FetchedDocument, fallbackName = 'ferrovex.pdf'): Promise<void> {
  if (printsThroughShell()) await printPdf(doc.blob, doc.fileName ?? fallbackName);
  else await printBlob(doc.blob);
}

/** Fetches the document and prints it, or saves it under the answer's file name (else `fallbackName`). */
export async function runPrint(path: string, direct: boolean, fallbackName = 'ferrovex.pdf'): Promise<void> {
  const doc = await fetchDocument(path);
  if (direct) await printFetched(doc, fallbackName);
  else await saveFile(doc.blob, doc.fileName ?? fallbackName);
}

/**
 * A blank form to fill in by hand: a sticky notice while the server makes it, then the print dialog;
 * a failure says so. These texts are the same in both languages.
 */
export async function printBlankForm(path: string): Promise<void> {
  const notice = toast({ type: 'loading', message: 'Préparation du document...', duration: 0, closable: false });
  try {
    const doc = await fetchDocument(path);
    removeToast(notice);
    await printFetched(doc, 'blank-form.pdf');
  } catch {
    removeToast(notice);
    toast({ type: 'error', message: 'Erreur lors de la préparation du document' });
  }
}
