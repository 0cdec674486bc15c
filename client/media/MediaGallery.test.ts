import { beforeEach, describe, expect, it, vi } from 'vitest';
import { flushPromises } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk } from '../core/api/testing';
import { mountWithPlugins, viewTestHooks } from '../core/testing';
import { notifications } from '../core/notifications/toast';
import WorksheetMedia from './WorksheetMedia.vue';

viewTestHooks();
beforeEach(() => setActivePinia(createPinia()));

const PHOTO = { uuid: 'm-1', fileName: 'brakes.jpg', cdnUrl: '/media/a/worksheets/w-1/x.jpg?expires=1&signature=s', thumbnailUrl: '/media/a/worksheets/w-1/t.jpg?expires=1&signature=s', mediaType: 'IMAGE' };

describe('work-order media', () => {
  it('says the list could not be loaded, never that there is none, and loads again on retry', async () => {
    let reachable = false;
    startScriptedSdk(() => (reachable ? json(200, [PHOTO]) : Promise.reject(new TypeError('Failed to fetch'))));
    const wrapper = mountWithPlugins(WorksheetMedia, { props: { worksheetUuid: 'w-1' } });
    await flushPromises();
    expect(wrapper.find('[data-testid="list-error"]').exists()).toBe(true);
    expect(wrapper.find('[data-testid="media-empty"]').exists()).toBe(false);
    reachable = true;
    await wrapper.find('[data-testid="list-error"] button').trigger('click');
    await flushPromises();
    expect(wrapper.find('[data-testid="media-thumbnail"]').attributes('src')).toBe('/api/media/a/worksheets/w-1/t.jpg?expires=1&signature=s');
  });

  it('deletes only after a yes, and keeps the file when the server refuses', async () => {
    const seen = startScriptedSdk((req) => (req.method === 'GET' ? json(200, { data: [PHOTO] }) : json(500, { message: 'boom', type: 'INTERNAL' })));
    const wrapper = mountWithPlugins(WorksheetMedia, { props: { worksheetUuid: 'w-1' } });
    await flushPromises();
    const confirm = vi.fn().mockReturnValueOnce(false).mockReturnValueOnce(true);
    vi.stubGlobal('confirm', confirm);
    await wrapper.find('[data-testid="media-delete"]').trigger('click');
    await flushPromises();
    expect(seen.filter((r) => r.method === 'DELETE')).toHaveLength(0);
    await wrapper.find('[data-testid="media-delete"]').trigger('click');
    await flushPromises();
    expect(confirm).toHaveBeenCalledWith('Delete this file?');
    expect(seen.filter((r) => r.method === 'DELETE').map((r) => r.url)).toEqual(['/api/media/m-1']);
    expect(wrapper.findAll('[data-testid="media-item"]')).toHaveLength(1);
    expect(notifications.map((n) => n.title)).toContain('Delete failed.');
    vi.unstubAllGlobals();
  });
});
