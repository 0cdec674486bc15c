// The customer requests. Views and records call these; none of them call the API helper directly.
import { api, dataOf } from '../core/api/api';
import { renderListQuery, type ListQuery, type PagedList } from '../core/api/listQuery';
import { formatPhoneService } from '../core/phone/phone';
import type { Plain } from '../core/records/BaseObj';
import type { CustomerType } from '../core/domain/enums';
import type { AddressRecord } from './AddressObj';

/** A customer as it travels; the main address is one of its addresses. */
export type CustomerRecord = {
  uuid?: string;
  id?: number;
  fullname: string;
  email: string | null;
  mobile: string;
  taxId?: string | null;
  type?: CustomerType | null;
  address: AddressRecord;
  addresses?: AddressRecord[];
};

/** A customer being entered or shown in a form: any of its fields, its address in part. */
export type CustomerDraft = Partial<Omit<CustomerRecord, 'address'>> & { address?: Partial<AddressRecord> | null };

const path = (uuid: string | undefined): string => {
  if (!uuid) throw new Error('Customer UUID is required');
  return `/customers/${encodeURIComponent(uuid)}`;
};

const SERVER_KEYS = ['id', 'accountId', 'uuid', 'createdAt', 'updatedAt'];
const without = (record: object | null | undefined, keys: string[]): Plain =>
  Object.fromEntries(Object.entries(record ?? {}).filter(([key]) => !keys.includes(key)));

/** What a create or an update sends: the record without the server's keys, with its address. */
function payload(customer: CustomerRecord, address: AddressRecord | null | undefined, keepAddressId: boolean): Plain {
  const body = without(customer, [...SERVER_KEYS, 'address', 'addresses']);
  return {
    ...body,
    email: body.email || null,
    taxId: body.taxId || null,
    address: without(address, keepAddressId ? ['createdAt', 'updatedAt'] : ['id', 'createdAt', 'updatedAt']),
  };
}

export async function getCustomer(uuid: string | undefined): Promise<CustomerRecord> {
  const customer = dataOf(await api.get<CustomerRecord>(path(uuid)));
  return { ...customer, mobile: formatPhoneService(customer.mobile) };
}

export async function getCustomerAddresses(uuid: string | undefined): Promise<AddressRecord[]> {
  return dataOf(await api.get<AddressRecord[]>(`${path(uuid)}/addresses`)) ?? [];
}

/** The customer and all its addresses, read together. */
export async function getCustomerWithAddresses(uuid: string | undefined): Promise<CustomerRecord> {
  const [customer, addresses] = await Promise.all([getCustomer(uuid), getCustomerAddresses(uuid)]);
  return { ...customer, addresses };
}

export async function createCustomer(customer: CustomerRecord, address: AddressRecord | null | undefined): Promise<CustomerRecord> {
  return dataOf(await api.post<CustomerRecord>('/customers', payload(customer, address, false)));
}

export async function updateCustomer(uuid: string | undefined, customer: CustomerRecord, address: AddressRecord | null | undefined): Promise<CustomerRecord> {
  return dataOf(await api.put<CustomerRecord>(path(uuid), payload(customer, address, true)));
}

export async function deleteCustomer(uuid: string | undefined): Promise<void> {
  await api.delete(path(uuid));
}

/** What deleting the customer takes with it, and the error codes of what forbids it (work orders, invoices). */
export type CustomerDeletion = { vehicles: number; blockers: string[] };

export async function getCustomerDeletion(uuid: string | undefined): Promise<CustomerDeletion> {
  return dataOf(await api.get<CustomerDeletion>(`${path(uuid)}/deletion`));
}

/** One page of the customer list. */
export async function getCustomerPage(query: ListQuery): Promise<PagedList<CustomerRecord>> {
  return dataOf(await api.get<PagedList<CustomerRecord>>(`/customers${renderListQuery(query)}`));
}

/** Every customer, for the pickers. */
export async function getAllCustomers(): Promise<CustomerRecord[]> {
  return dataOf(await api.get<{ items: CustomerRecord[] }>('/customers'))?.items ?? [];
}
