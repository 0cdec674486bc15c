// The catalogue's products, shared by the pickers: loaded once, refreshed after a product is saved.
// A catalogue larger than one answer holds is `partial`: the pickers then search the server.
import { ref } from 'vue';
import { getProductPage, type ProductRecord } from './productService';

const products = ref<ProductRecord[]>([]);
const partial = ref(false);
const failed = ref(false);
let loading: Promise<void> | null = null;
let loaded = false;
const MOST = 1000;

async function refresh(): Promise<void> {
  loading ??= getProductPage({ page: 1, limit: MOST })
    .then((page) => {
      products.value = page.items;
      partial.value = page.total > page.items.length;
      failed.value = false;
      loaded = true;
    })
    .catch(() => void (failed.value = true))
    .finally(() => (loading = null));
  return loading;
}

export function useCatalogueProducts() {
  /** Loads the products the first time (or after a failure). */
  const ensure = (): Promise<void> => (loaded ? Promise.resolve() : refresh());
  /** The products whose name or code holds the text, from the server (for a partial catalogue). */
  const search = async (text: string): Promise<ProductRecord[]> => (await getProductPage({ page: 1, limit: 50, search: text })).items;
  return { products, partial, failed, ensure, refresh, search };
}
