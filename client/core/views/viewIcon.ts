import type { SavedView } from './viewsService';

/** The icon of a view: a pin for pinned views, else its own icon or a bookmark. */
export const viewIcon = (view: Pick<SavedView, 'pinned' | 'icon'>): string => (view.pinned ? 'pi pi-thumbtack' : view.icon || 'pi pi-bookmark');
