// Every subsystem's module.ts, found by its place: client/<folder>/module.ts. Core names none of them.
import type { AppModule, NavEntry, NavTool, SearchGroup, SettingsEntry } from './appModule';

const found = import.meta.glob<AppModule>('../../*/module.ts', { eager: true, import: 'default' });

/** The modules, by folder name. */
export const MODULES: AppModule[] = Object.values(found).sort((a, b) => a.name.localeCompare(b.name));

const byOrder = <T extends { order: number }>(list: T[]): T[] => [...list].sort((a, b) => a.order - b.order);

export const navEntries = (modules = MODULES): NavEntry[] => byOrder(modules.flatMap((m) => m.nav ?? []));
export const navTools = (modules = MODULES): NavTool[] => byOrder(modules.flatMap((m) => m.navTools ?? []));
export const settingsEntries = (modules = MODULES): SettingsEntry[] => byOrder(modules.flatMap((m) => m.settings ?? []));
export const searchGroups = (modules = MODULES): SearchGroup[] => byOrder(modules.flatMap((m) => m.search ?? []));
