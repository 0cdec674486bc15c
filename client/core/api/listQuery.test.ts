import { describe, expect, it } from 'vitest';
import { renderListQuery, type ListQuery } from './listQuery';

describe('renderListQuery', () => {
  it.each<[string, ListQuery, string]>([
    ['nothing', {}, ''],
    ['paging', { page: 2, limit: 30 }, '?page=2&limit=30'],
    ['sort with order', { page: 1, sort: 'updatedAt', order: 'desc' }, '?page=1&sort=updatedAt&order=desc'],
    ['sort without order', { sort: 'worksheetId' }, '?sort=worksheetId'],
    ['order without sort', { order: 'asc' }, ''],
    [
      'filters after paging, lists joined with commas',
      { page: 1, limit: 30, filters: [{ field: 'status', operator: 'IS', value: ['Open', 'Waiting'] }, { field: 'archived', operator: 'IS', value: true }] },
      '?page=1&limit=30&status=IS=Open,Waiting&archived=IS=true',
    ],
    ['one customer', { filters: [{ field: 'customer', operator: 'IS', value: '0190a0b2-1111-7000-8000-000000000001' }] }, '?customer=IS=0190a0b2-1111-7000-8000-000000000001'],
    ['a date value', { filters: [{ field: 'startTime', operator: 'BEFORE', value: new Date('2026-01-02T03:04:05Z') }] }, '?startTime=BEFORE=2026-01-02T03%3A04%3A05.000Z'],
    ['text that would break the query', { filters: [{ field: 'q', operator: 'CONTAINS', value: 'a&limit=1 #' }] }, '?q=CONTAINS=a%26limit%3D1%20%23'],
  ])('%s', (_name, query, expected) => {
    expect(renderListQuery(query)).toBe(expected);
  });
});
