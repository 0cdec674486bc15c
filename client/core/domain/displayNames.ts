// How people, customers and vehicles are named where a short name is shown. Each place has its rule.

export interface UserLike {
  fullname?: string | null;
  username?: string | null;
  email?: string | null;
}

/** Full name, else user name, else e-mail. */
export const userDisplayName = (user: UserLike | null | undefined): string => user?.fullname || user?.username || user?.email || '';

export interface CustomerLike {
  fullname?: string | null;
  address?: { name?: string | null } | null;
  addresses?: { name?: string | null }[] | null;
}

const isBlank = (text: string | null | undefined): boolean => !text?.trim();

/** The customer's addresses, or its main address alone when the list was not read. */
const addressesOf = (customer: CustomerLike) => (customer.addresses?.length ? customer.addresses : [customer.address]);

const firstAddressName = (customer: CustomerLike): string | null | undefined => addressesOf(customer)[0]?.name;

/** Filter chips: the name of the first address whose name is not blank, else the full name. */
export function customerShortName(customer: CustomerLike): string {
  return addressesOf(customer).find((a) => !isBlank(a?.name))?.name ?? customer.fullname ?? '';
}

/** The "Company" column of the customer list: the first address's name, else "n/a". */
export const customerCompany = (customer: CustomerLike): string => {
  const name = firstAddressName(customer);
  return name && !isBlank(name) ? name : 'n/a';
};

/** Customer pickers: "{company} — {fullname}" when the first address has another name than the person. */
export function customerPickerLabel(customer: CustomerLike): string {
  const name = firstAddressName(customer);
  const fullname = customer.fullname ?? '';
  return name && !isBlank(name) && name !== fullname ? `${name} — ${fullname}` : fullname;
}

/** The customer page's title: the address name when there is one, else the full name. */
export const customerPageTitle = (customer: CustomerLike): string => customer.address?.name || customer.fullname || '';

/** Up to four initials of a name, upper case; "?" when the name has no letter. */
export function initialsOf(name: string | null | undefined): string {
  const words = (name ?? '').replace(/[^a-zA-ZÀ-ÿ\s]/g, '').split(/\s+/).filter(Boolean);
  return words.map((w) => w[0]).join('').slice(0, 4).toUpperCase() || '?';
}

/** The customer's avatar: initials of the address name, else of the full name. */
export const customerInitials = (customer: CustomerLike): string => initialsOf(customer.address?.name || customer.fullname);

export interface VehicleLike {
  modelYear?: number | string | null;
  model?: { name?: string | null; make?: { name?: string | null } | null } | null;
  type?: { name?: string | null } | null;
}

const text = (value: unknown): string => (value === null || value === undefined ? '' : String(value));

/** "2019 Honda Civic"; without make and model, "2019 {type} - UNKNOWN". */
export function vehicleName(vehicle: VehicleLike): string {
  const make = vehicle.model?.make?.name;
  const model = vehicle.model?.name;
  if (!make && !model) return `${text(vehicle.modelYear)} ${vehicle.type?.name || 'UNKNOWN'} - UNKNOWN`;
  return `${text(vehicle.modelYear)} ${text(make)} ${text(model)}`;
}

/** Invoices and work-order lists: "{make} {model} {year} ", or "Unknown" without a model. */
export const vehicleShortLabel = (vehicle: VehicleLike): string =>
  vehicle.model ? `${text(vehicle.model.make?.name)} ${text(vehicle.model.name)} ${text(vehicle.modelYear)} ` : 'Unknown';
