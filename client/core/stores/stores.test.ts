import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { HISTORY_LIMIT, useNavigation } from './navigation';
import { brandFrom } from './brands';
import { widthClass } from './viewMode';

vi.mock('../router/navigate', () => ({ navigate: vi.fn(), currentPath: () => '/' }));
import { navigate } from '../router/navigate';

beforeEach(() => {
  setActivePinia(createPinia());
  vi.mocked(navigate).mockClear();
});

describe('navigation history', () => {
  it('skips a repeat of the last path and keeps the newest 50', () => {
    const nav = useNavigation();
    nav.record('/a');
    nav.record('/a');
    nav.record('/b');
    nav.record('/a');
    expect(nav.history).toEqual(['/a', '/b', '/a']);
    for (let i = 0; i < 60; i++) nav.record(`/p${i}`);
    expect(nav.history).toHaveLength(HISTORY_LIMIT);
    expect(nav.history[0]).toBe('/p10');
  });

  it('goes back to the previous path, or home when there is none', () => {
    const nav = useNavigation();
    nav.record('/customers');
    nav.goBack();
    expect(navigate).toHaveBeenLastCalledWith('/');
    nav.record('/worksheets');
    nav.goBack();
    expect(navigate).toHaveBeenLastCalledWith('/customers');
  });

  it('enters and leaves the contextual mode keeping the history', () => {
    const nav = useNavigation();
    nav.record('/x');
    nav.setContextual([{ id: 'save', tooltip: 'Save', handler: () => undefined }]);
    expect(nav.mode).toBe('contextual');
    nav.reset();
    expect([nav.mode, nav.actions.length, nav.history]).toEqual(['default', 0, ['/x']]);
  });
});

describe('brand profile', () => {
  it.each([
    ['an object', { slug: 's', address: { name: 'Garage A', city: 'Laval' } }],
    ['a list', [{ slug: 's', address: { name: 'Garage A', city: 'Laval' } }, { slug: 'other' }]],
  ])('merges %s over the empty address', (_n, answer) => {
    const brand = brandFrom(answer);
    expect(brand.slug).toBe('s');
    expect(brand.address).toEqual({ street_number: '', address_line_1: '', address_line_2: '', city: 'Laval', region: '', country: '', postcode: '', name: 'Garage A' });
  });
});

describe('width classes', () => {
  it.each([
    [320, 'sm'],
    [639, 'sm'],
    [640, 'md'],
    [767, 'md'],
    [768, 'lg'],
    [1023, 'lg'],
    [1024, 'xl'],
    [1279, 'xl'],
    [1280, '2xl'],
  ])('%i px is %s', (w, cls) => expect(widthClass(w)).toBe(cls));
});
