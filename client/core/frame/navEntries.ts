// The main navigation and the settings menu, made of the entries the modules declare.
import type { Label, NavEntry, SettingsEntry, SettingsGroupId } from '../modules/appModule';
import { defineAsyncComponent, type Component } from 'vue';
import { navEntries, navTools, settingsEntries } from '../modules/modules';

export type { NavEntry };

export const MAIN_NAV: NavEntry[] = navEntries();

/** The modules' controls of the navigation bars, in order, loaded when first shown. */
export const NAV_TOOLS: Component[] = navTools().map((tool) => defineAsyncComponent(tool.component as () => Promise<Component>));

/** Whether a navigation entry stands for the current path. */
export function isEntryActive(entryPath: string, current: string): boolean {
  if (entryPath === '/') return current === '/' || current === '';
  return current.startsWith(entryPath);
}

export interface SettingsGroup {
  /** A translation key, a fixed title, or none. */
  title?: Label;
  entries: SettingsEntry[];
}

const GROUPS: { id: SettingsGroupId; title?: Label }[] = [
  { id: 'personal' },
  { id: 'application', title: { text: 'Ferrovex' } },
  { id: 'administration', title: { key: 'sidenav.group.administration' } },
];

/** The settings menu's groups, in order, each with its entries; a group without any is left out. */
export function settingsMenu(entries: SettingsEntry[] = settingsEntries()): SettingsGroup[] {
  return GROUPS.map(({ id, title }) => ({ title, entries: entries.filter((e) => e.group === id) })).filter((g) => g.entries.length);
}

export const SETTINGS_MENU: SettingsGroup[] = settingsMenu();
