import { defineStore } from 'pinia';
import { ref } from 'vue';
import { api, dataOf } from '../api/api';
import { emptyAddressTexts, type AddressTexts } from '../domain/address';

export type BrandAddress = AddressTexts;

export interface Brand {
  uuid?: string;
  slug?: string;
  logo?: string | null;
  mobile?: string;
  email?: string;
  address: BrandAddress;
  [key: string]: unknown;
}

export const emptyBrand = (): Brand => ({ address: emptyAddressTexts() });

/** Merges an answer of GET /brands (an object, or a list whose first element counts) over the empty profile. */
export function brandFrom(answer: unknown): Brand {
  const raw = (Array.isArray(answer) ? answer[0] : answer) as Partial<Brand> | undefined;
  if (!raw || typeof raw !== 'object') return emptyBrand();
  return { ...emptyBrand(), ...raw, address: { ...emptyAddressTexts(), ...(raw.address ?? {}) } };
}

/** The workspace's public identity: logo and name in the navigation, address on prints. */
export const useBrands = defineStore('brands', () => {
  const brand = ref<Brand>(emptyBrand());

  async function refreshBrand(): Promise<void> {
    try {
      brand.value = brandFrom(dataOf(await api.get('/brands')));
    } catch {
      /* the profile stays as it was */
    }
  }

  const resetBrand = () => void (brand.value = emptyBrand());

  return { brand, refreshBrand, resetBrand };
});
