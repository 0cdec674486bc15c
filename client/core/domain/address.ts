/** The text fields of an address (of a customer or of the workspace). */
export const ADDRESS_TEXT_FIELDS = ['street_number', 'address_line_1', 'address_line_2', 'city', 'region', 'country', 'postcode', 'name'] as const;
export type AddressTexts = Record<(typeof ADDRESS_TEXT_FIELDS)[number], string>;

/** Every text field of an address, empty. */
export const emptyAddressTexts = (): AddressTexts => Object.fromEntries(ADDRESS_TEXT_FIELDS.map((f) => [f, ''])) as AddressTexts;
