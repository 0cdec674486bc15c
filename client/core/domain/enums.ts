// The closed value sets shared with the server, spelled as they travel in JSON.
// Each is a list of its values (in display order where the order matters) and the type of one value.
// A value the server sends outside a set is shown as it is: views never fail on one.

export const AddressType = ['BILLING', 'SHIPPING'] as const;
export type AddressType = (typeof AddressType)[number];
export const DEFAULT_ADDRESS_TYPE: AddressType = 'BILLING';

export const CustomerType = ['INDIVIDUAL', 'BUSINESS'] as const;
export type CustomerType = (typeof CustomerType)[number];

export const EntryType = ['PRODUCT', 'SERVICE', 'UNCLASSIFIED'] as const;
export type EntryType = (typeof EntryType)[number];

/** Groups of work-order and task statuses, in display order. */
export const StatusGroup = ['TODO', 'IN_PROGRESS', 'DONE'] as const;
export type StatusGroup = (typeof StatusGroup)[number];

export const RateType = ['FLAT', 'STANDARD'] as const;
export type RateType = (typeof RateType)[number];

export const EquipmentFieldPurpose = ['GENERAL', 'MILEAGE', 'ENGINE_HOURS', 'RUNTIME', 'REGISTRATION', 'SERIAL_NUMBER', 'MAKE_MODEL_YEAR'] as const;
export type EquipmentFieldPurpose = (typeof EquipmentFieldPurpose)[number];

export const InspectionSeverity = ['OK', 'ATTENTION', 'URGENT'] as const;
export type InspectionSeverity = (typeof InspectionSeverity)[number];

export const InspectionStatus = ['DRAFT', 'COMPLETED'] as const;
export type InspectionStatus = (typeof InspectionStatus)[number];

export const InspectionItemType = ['CHECK', 'MEASURE', 'TEXT', 'PHOTO_REQUIRED'] as const;
export type InspectionItemType = (typeof InspectionItemType)[number];

export const InvoiceStatus = ['DRAFT', 'READY', 'SENT', 'PARTIAL_PAID', 'PAID', 'OVERDUE', 'VOID'] as const;
export type InvoiceStatus = (typeof InvoiceStatus)[number];

export const PaymentMethod = ['CASH', 'CHECK', 'CREDIT_CARD', 'DEBIT_CARD', 'BANK_TRANSFER', 'DIRECT_DEBIT', 'E_TRANSFER', 'STRIPE_ONLINE', 'OTHER'] as const;
export type PaymentMethod = (typeof PaymentMethod)[number];

export const PaymentStatus = ['PENDING', 'PROCESSING', 'CONFIRMED', 'RECONCILED', 'VOIDED', 'REFUNDED'] as const;
export type PaymentStatus = (typeof PaymentStatus)[number];
export const DEFAULT_PAYMENT_STATUS: PaymentStatus = 'CONFIRMED';

export const PriceSuggestionSource = ['matrix', 'category', 'floor', 'none'] as const;
export type PriceSuggestionSource = (typeof PriceSuggestionSource)[number];

export const PermissionFlags = ['GUEST', 'EMPLOYEE', 'ADMINISTRATOR', 'FULL_ADMIN', 'CLIENT', 'USER'] as const;
export type PermissionFlags = (typeof PermissionFlags)[number];
export const DEFAULT_PERMISSION_FLAGS: PermissionFlags = 'GUEST';

export const FilterOperator = ['IS', 'IS_NOT', 'EQUALS', 'NOT_EQUALS', 'CONTAINS', 'NOT_CONTAINS', 'ENDS_WITH', 'GREATER_THAN', 'LESS_THAN', 'BETWEEN', 'IN', 'NOT_IN', 'BEFORE'] as const;
export type FilterOperator = (typeof FilterOperator)[number];

export const FilterValueKind = ['string', 'number', 'boolean', 'date', 'array'] as const;
export type FilterValueKind = (typeof FilterValueKind)[number];

export const SortOrder = ['asc', 'desc'] as const;
export type SortOrder = (typeof SortOrder)[number];

export const OnlinePaymentCountry = ['CA', 'US', 'FR', 'DE', 'GB', 'BE', 'NL', 'IT', 'ES', 'AT', 'CH'] as const;
export type OnlinePaymentCountry = (typeof OnlinePaymentCountry)[number];

export const OnlinePaymentMethodType = ['card', 'us_bank_account', 'sepa_debit', 'acss_debit'] as const;
export type OnlinePaymentMethodType = (typeof OnlinePaymentMethodType)[number];
export const DEFAULT_ONLINE_PAYMENT_METHOD_TYPE: OnlinePaymentMethodType = 'card';

/** Keys of a vehicle's specification data, in display order. */
export const VehicleSpecField = [
  'TRIM', 'SERIES', 'VEHICLE_TYPE', 'ENGINE_TYPE', 'ENGINE_CONFIGURATION', 'ENGINE_CYLINDERS', 'ENGINE_DISPLACEMENT',
  'ENGINE_DISPLACEMENT_CC', 'ENGINE_HORSEPOWER', 'ENGINE_TURBO', 'FUEL_TYPE', 'TRANSMISSION', 'TRANSMISSION_SPEEDS',
  'DRIVE_TYPE', 'BODY_TYPE', 'BODY_CAB_TYPE', 'DOORS', 'BRAKE_FRONT', 'BRAKE_REAR', 'ABS', 'STEERING_TYPE', 'WEIGHT',
  'WHEELBASE', 'AXLES', 'SEATS', 'TIRE_FRONT', 'TIRE_REAR',
] as const;
export type VehicleSpecField = (typeof VehicleSpecField)[number];

/** The fields a list of each resource can be filtered on (the `field` of a filter condition). */
export const FILTERABLE_FIELDS = {
  worksheets: ['status', 'technician', 'customer', 'mechUuid', 'statusGroup', 'overdue', 'archived'],
  mechs: ['customerUuid', 'typeId', 'search'],
  customers: ['mobile'],
  timelogs: ['workorderUuid'],
} as const;

/** Whether a value received or typed belongs to an enumeration. */
export const isOneOf = <T extends string>(values: readonly T[], value: unknown): value is T =>
  typeof value === 'string' && (values as readonly string[]).includes(value);
