import { beforeEach, describe, expect, it } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk } from '../core/api/testing';
import { notifications } from '../core/notifications/toast';
import { viewTestHooks } from '../core/testing';
import { useMediaUploads } from './useMediaUploads';
import type { MediaRecord } from './mediaService';

viewTestHooks();
beforeEach(() => setActivePinia(createPinia()));

const pdf = (name: string) => new File(['%PDF-1.4'], name, { type: 'application/pdf' });

describe('media uploads', () => {
  it('sends the files one by one, notes each refusal with its reason and still sends the rest', async () => {
    let open = 0;
    const names = ['a.pdf', 'notes.pdf', 'film.pdf', 'b.pdf'];
    const seen = startScriptedSdk(async () => {
      expect(open++).toBe(0); // never two at once
      await new Promise((r) => setTimeout(r, 5));
      open--;
      const name = names[seen.length - 1];
      if (name === 'notes.pdf') return json(400, { message: 'ERR_FILE_TYPE_UNSUPPORTED', type: 'VALIDATION' });
      if (name === 'film.pdf') return json(413, { message: 'ERR_FILE_TOO_LARGE', type: 'VALIDATION' });
      return json(201, { uuid: `m-${name}`, fileName: name, cdnUrl: '/media/a/worksheets/w/x.pdf?expires=1&signature=s', thumbnailUrl: null, mediaType: 'DOCUMENT' });
    });
    const added: MediaRecord[] = [];
    const { state, uploading, upload } = useMediaUploads(() => '/worksheets/w-1/media', (m) => added.push(m));
    const done = upload(names.map(pdf));
    expect(uploading.value).toBe(true);
    await done;

    expect(seen.map((r) => `${r.method} ${r.url}`)).toEqual(Array(4).fill('POST /api/worksheets/w-1/media'));
    expect(added.map((m) => [m.fileName, m.cdnUrl.startsWith('/api/media/')])).toEqual([['a.pdf', true], ['b.pdf', true]]);
    expect([state.processed, state.total, uploading.value]).toEqual([4, 4, false]);
    expect(state.failures).toEqual([
      { fileName: 'notes.pdf', message: expect.stringContaining('not accepted') },
      { fileName: 'film.pdf', message: expect.stringContaining('too large') },
    ]);
    expect(notifications.map((n) => n.title)).toEqual(expect.arrayContaining(['File added!', 'Upload failed.']));
  });
});
