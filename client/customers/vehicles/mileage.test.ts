import { describe, expect, it } from 'vitest';
import { readMileage } from './mileage';

describe('the mileage rule', () => {
  it.each([
    ['abc', null, 'ERR_MILEAGE_INVALID_TYPE_NUMBER'],
    ['12.5', null, 'ERR_MILEAGE_INVALID_TYPE_NUMBER'],
    ['12,5', null, 'ERR_MILEAGE_INVALID_TYPE_NUMBER'],
    ['1e5', null, 'ERR_MILEAGE_INVALID_TYPE_NUMBER'],
    ['-3', null, 'ERR_MILEAGE_MIN_VALUE'],
    [-3, null, 'ERR_MILEAGE_MIN_VALUE'],
    [12.5, null, 'ERR_MILEAGE_INVALID_TYPE_NUMBER'],
    ['120000', 120000, null],
    [120000, 120000, null],
    ['120 000', 120000, null],
    ['120\u202f000', 120000, null],
    ['999999999', 999999999, null],
    ['1000000000', null, 'Mileage value is too large'],
    ['', null, null],
    ['  ', null, null],
    [null, null, null],
  ] as const)('%j reads as %j, refused with %j', (typed, value, error) => {
    expect(readMileage(typed)).toEqual({ value, error });
  });
});
