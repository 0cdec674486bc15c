import { describe, expect, it } from 'vitest';
import { apiUrl } from './apiUrl';

describe('addresses given by the server', () => {
  it.each([
    ['/media/a/profiles/p.jpg', '/api/media/a/profiles/p.jpg'],
    ['media/p.jpg', '/api/media/p.jpg'],
    ['https://cdn.example.com/p.jpg', 'https://cdn.example.com/p.jpg'],
    ['blob:http://localhost/1', 'blob:http://localhost/1'],
    [null, null],
    ['', null],
  ])('%j is shown from %j', (given, shown) => expect(apiUrl(given)).toBe(shown));
});
