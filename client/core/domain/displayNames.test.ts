import { describe, expect, it } from 'vitest';
import {
  customerCompany, customerInitials, customerPageTitle, customerPickerLabel, customerShortName, vehicleName, vehicleShortLabel,
  type CustomerLike, type VehicleLike,
} from './displayNames';

const marie: CustomerLike = { fullname: 'Marie Tremblay', address: { name: 'Garage Tremblay' } };
const alone: CustomerLike = { fullname: 'Marie Tremblay', address: { name: '' } };
const sameName: CustomerLike = { fullname: 'Marie Tremblay', address: { name: 'Marie Tremblay' } };
const listed: CustomerLike = { fullname: 'Marie Tremblay', address: { name: 'Ignored' }, addresses: [{ name: ' ' }, { name: 'Second' }] };

describe('customer names by place', () => {
  it.each([
    ['list column "Company"', customerCompany, [['Garage Tremblay', marie], ['n/a', alone], ['n/a', { fullname: 'X' }], ['n/a', listed]]],
    [
      'picker option',
      customerPickerLabel,
      [['Garage Tremblay — Marie Tremblay', marie], ['Marie Tremblay', alone], ['Marie Tremblay', sameName]],
    ],
    ['filter chip', customerShortName, [['Garage Tremblay', marie], ['Marie Tremblay', alone], ['Second', listed]]],
    ['page title', customerPageTitle, [['Garage Tremblay', marie], ['Marie Tremblay', alone]]],
  ] as const)('%s', (_place, rule, cases) => {
    for (const [name, customer] of cases) expect(rule(customer as CustomerLike)).toBe(name);
  });

  it.each([
    [marie, 'GT'],
    [alone, 'MT'],
    [{ fullname: "Société d'Exploitation Forestière du Nord-Est" }, 'SDFD'],
    [{ fullname: 'Émile 2 Côté' }, 'ÉC'],
    [{ fullname: '123 !!' }, '?'],
    [{ fullname: '' }, '?'],
  ] as [CustomerLike, string][])('avatar initials of %j: %s', (customer, initials) => expect(customerInitials(customer)).toBe(initials));
});

describe('vehicle names', () => {
  const civic: VehicleLike = { modelYear: 2019, model: { name: 'Civic', make: { name: 'Honda' } }, type: { name: 'Car' } };
  it.each([
    [civic, '2019 Honda Civic', 'Honda Civic 2019 '],
    [{ modelYear: 2019, model: null, type: { name: 'Tractor' } }, '2019 Tractor - UNKNOWN', 'Unknown'],
    [{ modelYear: 2019, type: {} }, '2019 UNKNOWN - UNKNOWN', 'Unknown'],
    [{ modelYear: 2019, model: { id: null, name: null, make: { name: 'Kubota' } }, type: { name: 'Tractor' } }, '2019 Kubota ', 'Kubota  2019 '],
    [{ modelYear: null, model: { name: 'Civic', make: { name: 'Honda' } } }, ' Honda Civic', 'Honda Civic  '],
  ] as [VehicleLike, string, string][])('%j is "%s", short "%s"', (vehicle, name, short) => {
    expect(vehicleName(vehicle)).toBe(name);
    expect(vehicleShortLabel(vehicle)).toBe(short);
  });
});
