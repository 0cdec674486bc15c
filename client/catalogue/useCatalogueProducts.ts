// The catalogue's products, shared by the pickers: loaded once, refreshed after a product is saved.
import { ref } from 'vue';
import { getAllProducts } from './serviceService';
import type { ProductRecord } from './productService';

const products = ref<ProductRecord[]>([]);
const failed = ref(false);
let loading: Promise<void> | null = null;
let loaded = false;

async function refresh(): Promise<void> {
  loading ??= getAllProducts()
    .then((list) => {
      products.value = list;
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
  return { products, failed, ensure, refresh };
}
