import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk } from '../../core/api/testing';
import { notifications } from '../../core/notifications/toast';
import { startTranslations } from '../../core/testing';
import { scanVinPhoto } from './vinScan';

// Decoding and re-encoding a picture needs a real browser; here the prepared file is the photo itself.
vi.mock('../../core/image/image', async (original) => ({
  ...(await original<typeof import('../../core/image/image')>()),
  prepareImage: vi.fn(async (file: File) => file),
}));

beforeAll(() => startTranslations());
beforeEach(() => setActivePinia(createPinia()));
afterEach(() => notifications.splice(0));

const photo = (bytes = 'jpeg bytes') => new File([bytes], 'plate.jpg', { type: 'image/jpeg' });
const shown = () => notifications.map((n) => [n.type, n.title, n.message]);
const VIN = '1FTFW1ET9DFC10312';

describe('scanning a VIN photo', () => {
  it.each([
    ['high', { vin: VIN, confidence: 'high' }, VIN, []],
    ['medium', { vin: VIN, confidence: 'medium' }, VIN, [['info', 'VIN detected', 'VIN detected with medium confidence. Please verify the number.']]],
    ['low', { vin: VIN, confidence: 'low' }, VIN, [['warning', 'Uncertain VIN', 'The detected VIN may contain errors. Please verify the number.']]],
    ['no VIN', {}, undefined, [['warning', 'No VIN found', 'No VIN could be extracted from this image. Try with a clearer photo.']]],
  ])('confidence %s', async (_n, data, vin, toasts) => {
    const seen = startScriptedSdk(() => json(200, { data }));
    const scan = await scanVinPhoto(photo());
    expect(scan?.vin).toBe(vin);
    expect(shown()).toEqual(toasts);
    expect(seen[0]).toMatchObject({ method: 'POST', url: '/api/vin/scan' });
  });

  it.each([
    ['the server refuses the picture', () => json(400, { message: 'ERR_IMAGE_TOO_LARGE', type: 'VALIDATION', source: 'CLIENT' }),
      'Image is too large: use a picture of at most 50 megapixels.'],
    ['an answer without a message', () => json(400, { oops: true }), 'VIN scan failed'],
  ])('%s: the error toast carries the failure', async (_n, answer, message) => {
    startScriptedSdk(answer);
    expect(await scanVinPhoto(photo())).toBeNull();
    expect(shown()).toContainEqual(['error', 'Scan error', message]);
  });

  it('an empty file is refused before anything is sent', async () => {
    const seen = startScriptedSdk(() => json(200, {}));
    expect(await scanVinPhoto(photo(''))).toBeNull();
    expect(shown()).toEqual([['error', 'Scan error', 'The image file is empty.']]);
    expect(seen).toEqual([]);
  });
});
