// What a subsystem of the interface brings, declared in its folder's module.ts and collected by core.
import type { RouteComponent } from 'vue-router';

/** A view's chunk, loaded when its route is first shown. */
export type LazyView = () => Promise<RouteComponent | { default: RouteComponent }>;

/** A translation key, or a fixed text the same in every language. */
export interface Label {
  key?: string;
  text?: string;
}

/** An entry of the main navigation; entries show by order, lowest first. */
export interface NavEntry {
  label: string;
  path: string;
  icon: string;
  order: number;
}

export type SettingsGroupId = 'personal' | 'application' | 'administration';

/**
 * A control of the navigation bars (side bar and bottom bar), shown by order after their entries: it
 * is given `compact` (true in the bottom bar and the collapsed side bar). A bar may unmount it (the
 * bottom bar's contextual mode): what must outlive that belongs in a store.
 */
export interface NavTool {
  component: LazyView;
  order: number;
}

/** A link of the settings menu, in one of its groups, by order. */
export interface SettingsEntry {
  group: SettingsGroupId;
  label: Label;
  path: string;
  order: number;
}

/** A search result as the server answers it: the fields differ by group. */
export type SearchItem = Record<string, unknown>;

/** One group of the global search's results: the server's answer under `answerKey`. */
export interface SearchGroup {
  answerKey: string;
  /** A translation key, given the number of results as count. */
  title: string;
  order: number;
  link: (item: SearchItem) => string;
  label: (item: SearchItem) => string;
}

export interface AppModule {
  /** The folder's name. */
  name: string;
  /** The views it provides, by route name (the names of the route table). */
  views?: Record<string, LazyView>;
  nav?: NavEntry[];
  navTools?: NavTool[];
  settings?: SettingsEntry[];
  search?: SearchGroup[];
  /** Its requests to the server (its service), loaded on demand. */
  api?: () => Promise<object>;
}

/** Declares a module (typed, returned as it is). */
export const defineModule = <M extends AppModule>(module: M): M => module;
