// How people and customers are named where a short name is shown.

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

/** The name of the first address whose name is not blank, else the full name. */
export function customerShortName(customer: CustomerLike): string {
  const addresses = customer.addresses?.length ? customer.addresses : [customer.address];
  return addresses.find((a) => a?.name?.trim())?.name ?? customer.fullname ?? '';
}
