// The work-order list's columns, groupings and address parameters.
import type { FilterCondition } from '../core/api/listQuery';
import { defineFilterStore } from '../core/lists/filterStore';
import type { ColumnDef, UrlParamMapping } from '../core/lists/listTypes';

export const LIST_COLUMNS: ColumnDef[] = [
  { key: 'worksheetId', label: 'label.id', sortable: true, defaultVisible: true, width: '6rem' },
  { key: 'vehicle', label: 'label.vehicle', defaultVisible: true },
  { key: 'insights', label: 'label.percent', defaultVisible: true, width: '8rem' },
  { key: 'company', label: 'label.company', defaultVisible: true },
  { key: 'client', label: 'label.responsable', defaultVisible: true },
  { key: 'technician', label: 'label.technician', sortable: true, sortField: 'userId', defaultVisible: true },
  { key: 'statusId', label: 'label.status', sortable: true, defaultVisible: true },
  { key: 'updatedAt', label: 'label.lastUpdated', sortable: true, defaultVisible: true },
];

export const GROUP_OPTIONS = [
  { key: 'none', label: 'label.none' },
  { key: 'statusGroup', label: 'label.statusGroup' },
  { key: 'statusId', label: 'label.status' },
  { key: 'technician', label: 'label.technician' },
];

export const STATUS_GROUPS = ['TODO', 'IN_PROGRESS', 'DONE'] as const;

const list = (field: string) => (value: string): FilterCondition => ({ field, operator: 'IS', value: value.split(',').filter(Boolean) });
const one = (field: string) => (value: string): FilterCondition => ({ field, operator: 'IS', value });
const yes = (field: string) => (value: string): FilterCondition => ({ field, operator: 'IS', value: value === 'true' });

export const URL_PARAMS: UrlParamMapping[] = [
  { param: 'status', field: 'status', parse: list('status') },
  { param: 'statusGroup', field: 'statusGroup', parse: one('statusGroup'), groupByField: 'statusGroup' },
  { param: 'technician', field: 'technician', parse: list('technician'), groupByField: 'technician' },
  { param: 'overdue', field: 'overdue', parse: yes('overdue') },
  { param: 'mechUuid', field: 'mechUuid', parse: one('mechUuid') },
  { param: 'customer', field: 'customer', parse: one('customer') },
  { param: 'archived', field: 'archived', parse: yes('archived') },
];

export const useWorksheetListFilters = defineFilterStore('worksheets');
export const useCustomerWorksheetFilters = defineFilterStore('customer-worksheets');

/** The list's filters with the customer's condition in place of any other (none without a customer). */
export const withCustomer = (filters: FilterCondition[], customer: string | undefined): FilterCondition[] =>
  customer ? [...filters.filter((c) => c.field !== 'customer'), { field: 'customer', operator: 'IS', value: customer }] : filters;
