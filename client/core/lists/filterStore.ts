import { defineStore } from 'pinia';
import { ref } from 'vue';
import type { FilterCondition } from '../api/listQuery';

/** The filters of one list view: a list of conditions, at most one per field. */
export function defineFilterStore(id: string) {
  return defineStore(`filters:${id}`, () => {
    const filters = ref<FilterCondition[]>([]);

    const setFilters = (list: FilterCondition[]) => void (filters.value = list.map((c) => ({ ...c })));
    const getFilter = (field: string) => filters.value.find((c) => c.field === field);
    const removeFilter = (field: string) => void (filters.value = filters.value.filter((c) => c.field !== field));

    /** Replaces the field's condition, or appends it. */
    function setFilter(condition: FilterCondition): void {
      const index = filters.value.findIndex((c) => c.field === condition.field);
      filters.value = index < 0 ? [...filters.value, condition] : filters.value.map((c, i) => (i === index ? condition : c));
    }

    const clearFilters = () => void (filters.value = []);

    return { filters, setFilters, getFilter, setFilter, removeFilter, clearFilters };
  });
}

export type FilterStore = ReturnType<ReturnType<typeof defineFilterStore>>;
