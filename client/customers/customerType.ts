import { CustomerType } from '../core/domain/enums';

/** The translation key of a customer's type; a customer without one is an individual. */
export const customerTypeKey = (type: unknown): string => `customer.type.${type === 'BUSINESS' ? 'BUSINESS' : 'INDIVIDUAL'}`;

/** The choices of the customer forms, in their order. */
export const customerTypeOptions = (t: (key: string) => string) => CustomerType.map((value) => ({ value, label: t(customerTypeKey(value)) }));
