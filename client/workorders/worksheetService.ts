// The work-order requests that views and stores make, answered as records.
import type { FilterCondition, PagedList } from '../core/api/listQuery';
import type { SortOrder } from '../core/domain/enums';
import type { Plain } from '../core/records/BaseObj';
import { WorkorderObj } from './WorkorderObj';
import * as workorderApi from './workorderApi';
import { getCatalogue, type StatusCatalogue, type WorksheetStatus } from './statusService';

export async function getAll(filters: FilterCondition[] = [], page = 1, limit = 30, sort?: string, order?: SortOrder): Promise<PagedList<WorkorderObj>> {
  const answer = await workorderApi.getAll(filters, page, limit, sort, order);
  return { ...answer, items: answer.items.map((item) => new WorkorderObj(item)) };
}

export async function getOne(uuid: string | undefined): Promise<WorkorderObj> {
  return new WorkorderObj(await workorderApi.getOne(uuid));
}

export const listEntries = (uuid: string | undefined): Promise<{ list: Plain[] }> => workorderApi.listEntries(uuid);

export const getTotals = (uuid: string | undefined): Promise<workorderApi.WorksheetTotals> => workorderApi.getTotals(uuid);

export const createOne = (body: Plain): Promise<workorderApi.WorksheetRecord> => workorderApi.create(body);

export const deleteOne = (uuid: string | undefined): Promise<void> => workorderApi.remove(uuid);

export const getStatuses = (): Promise<StatusCatalogue<WorksheetStatus>> => getCatalogue<WorksheetStatus>('worksheet');
