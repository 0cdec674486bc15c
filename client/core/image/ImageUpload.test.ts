import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { defineComponent, h } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk } from '../api/testing';
import { notifications } from '../notifications/toast';
import { mountWithPlugins, startTranslations } from '../testing';
import ImageUpload from './ImageUpload.vue';

// Decoding pictures needs a real browser: here every picture is 300 × 200 and is sent as chosen.
vi.mock('./image', async (original) => ({
  ...(await original<typeof import('./image')>()),
  loadImage: vi.fn(async () => ({ naturalWidth: 300, naturalHeight: 200 })),
  prepareImageOrOriginal: vi.fn(async (file: File) => file),
}));

beforeAll(() => startTranslations());
beforeEach(() => setActivePinia(createPinia()));
afterEach(() => {
  notifications.splice(0);
  document.body.innerHTML = '';
  vi.restoreAllMocks();
});

async function choose(props: Record<string, unknown>, status = 200) {
  const seen = startScriptedSdk(() => json(status, status === 200 ? { url: '/media/logo.jpg' } : { message: 'ERR_IMAGE_INVALID', type: 'VALIDATION', source: 'CLIENT' }));
  const appended = vi.spyOn(FormData.prototype, 'append');
  const uploaded: unknown[] = [];
  const wrapper = mountWithPlugins(defineComponent({ setup: () => () => h(ImageUpload, { uploadUrl: '/upload/b-1/logo', ...props, onUploaded: (a: unknown) => uploaded.push(a) }) }));
  const input = wrapper.find('input[type="file"]');
  Object.defineProperty(input.element, 'files', { value: [new File(['png'], 'logo.png', { type: 'image/png' })] });
  await input.trigger('change');
  await flushPromises();
  const toasts = notifications.map((n) => [n.type, n.title]);
  return { seen, appended, uploaded, toasts, wrapper };
}

describe('single picture upload', () => {
  it('shows initials until there is a picture', () => {
    startScriptedSdk(() => json(200, {}));
    const wrapper = mountWithPlugins(defineComponent({ setup: () => () => h(ImageUpload, { uploadUrl: '/x', fallbackName: 'Garage du Coin' }) }));
    expect(wrapper.find('[data-testid="image-upload"]').text()).toContain('GDC');
  });

  it('refuses a picture smaller than asked, without sending it', async () => {
    const c = await choose({ minWidth: 200, minHeight: 250 });
    expect([c.seen, c.toasts, c.uploaded]).toEqual([[], [['error', 'Image is too small.']], []]);
  });

  it('posts the picture as "file", shows it and reports the answer', async () => {
    const c = await choose({ minWidth: 200, minHeight: 200 });
    expect(c.seen.map((r) => `${r.method} ${r.url}`)).toEqual(['POST /api/upload/b-1/logo']);
    expect(c.appended.mock.calls.map(([name]) => name)).toEqual(['file']);
    expect([c.toasts, c.uploaded]).toEqual([[['success', 'Updated successfully!']], [{ url: '/media/logo.jpg' }]]);
    expect(c.wrapper.find('img').exists()).toBe(true);
  });

  it('says when the upload failed', async () => {
    const c = await choose({}, 400);
    expect([c.toasts, c.uploaded, c.wrapper.find('img').exists()]).toEqual([[['error', 'Failed to upload image.']], [], false]);
  });
});
