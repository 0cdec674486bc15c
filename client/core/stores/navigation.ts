import { defineStore } from 'pinia';
import { ref } from 'vue';
import { navigate } from '../router/navigate';

export interface ContextualPopoverItem {
  icon?: string;
  label: string;
  handler: () => unknown;
}

export interface ContextualAction {
  id: string;
  icon?: string;
  initials?: string;
  tooltip: string;
  variant?: 'primary' | 'negative';
  handler?: () => unknown;
  items?: ContextualPopoverItem[];
}

export const HISTORY_LIMIT = 50;

export const useNavigation = defineStore('navigation', () => {
  const mode = ref<'default' | 'contextual'>('default');
  const actions = ref<ContextualAction[]>([]);
  const history = ref<string[]>([]);

  function record(path: string): void {
    if (history.value[history.value.length - 1] === path) return;
    history.value.push(path);
    if (history.value.length > HISTORY_LIMIT) history.value.splice(0, history.value.length - HISTORY_LIMIT);
  }

  function setContextual(list: ContextualAction[]): void {
    actions.value = list;
    mode.value = 'contextual';
  }

  function reset(): void {
    mode.value = 'default';
    actions.value = [];
  }

  function goBack(): void {
    if (history.value.length > 1) {
      history.value.pop();
      navigate(history.value[history.value.length - 1]);
    } else {
      navigate('/');
    }
  }

  return { mode, actions, history, record, setContextual, reset, goBack };
});
