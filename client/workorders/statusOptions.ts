import { flatStatuses, type StatusCatalogue, type StatusRecord } from './statusService';

/** A status select's options: one group per status group that has statuses, titled by the group. */
export const statusOptionGroups = <S extends StatusRecord>(catalogue: StatusCatalogue<S> | null | undefined, t: (key: string) => string) =>
  Object.entries(catalogue ?? {})
    .filter(([, list]) => Array.isArray(list) && list.length)
    .map(([group, items]) => ({ label: t(`workflow.type.${group}`), items }));

/** The status of a work order in the catalogue, if it is there. */
export const statusOf = <S extends StatusRecord>(catalogue: StatusCatalogue<S> | null | undefined, id: number | null | undefined): S | undefined =>
  flatStatuses(catalogue).find((s) => s.id === id);
