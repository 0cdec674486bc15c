import { beforeEach, describe, expect, it } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { flushPromises } from '@vue/test-utils';
import { mountWithPlugins, viewTestHooks } from '../testing';
import { useAuth } from '../session/useAuth';
import { useAccountPreferences } from '../i18n/accountPreferences';
import Select from 'primevue/select';
import WorkspaceGeneralFields from './WorkspaceGeneralFields.vue';

viewTestHooks();
beforeEach(() => setActivePinia(createPinia()));

describe('the workspace settings', () => {
  it.each([
    ['EMPLOYEE', true],
    ['GUEST', true],
    ['ADMINISTRATOR', false],
    ['FULL_ADMIN', false],
  ])('for a member who is %s, read-only: %s', async (role, readOnly) => {
    useAuth().session = { user: { uuid: 'u1', permissionFlags: role }, account: {} };
    const wrapper = mountWithPlugins(WorkspaceGeneralFields);
    await flushPromises();
    expect(wrapper.find('[data-testid="workspace-read-only"]').exists()).toBe(readOnly);
    expect(wrapper.findAllComponents(Select).map((s) => s.props('disabled'))).toEqual([readOnly, readOnly, readOnly, readOnly]);
  });

  it('shows the format samples on the workspace clock, not the device one', async () => {
    useAuth().session = { user: { uuid: 'u1', permissionFlags: 'FULL_ADMIN' }, account: {} };
    const prefs = useAccountPreferences();
    const labels = async (timezone: string) => {
      prefs.preferences = { ...prefs.preferences, dateTime: { dateFormat: 'YYYY-MM-DD', timeFormat: 'HH:mm', timezone } };
      const wrapper = mountWithPlugins(WorkspaceGeneralFields, { props: { valueFirst: true } });
      await flushPromises();
      const vm = wrapper.vm as unknown as { timeChoices: { label: string }[] };
      const label = vm.timeChoices[0].label;
      wrapper.unmount();
      return label;
    };
    const [tokyo, honolulu] = [await labels('Asia/Tokyo'), await labels('Pacific/Honolulu')];
    // Tokyo is 19 hours ahead of Honolulu: the same instant reads another hour.
    expect(tokyo).not.toBe(honolulu);
    const hour = (label: string) => Number(label.slice(0, 2));
    expect((hour(tokyo) - hour(honolulu) + 24) % 24).toBe(19);
  });
});
