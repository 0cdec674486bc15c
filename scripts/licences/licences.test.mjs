// The licence check on a small project of package manifests written for each case.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { problemsOf } from './licences.mjs';

/** A project whose lockfile names the packages, each installed with the given manifest fields. */
function project(packages, devPackages = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'licences-'));
  const lock = { name: 'fixture', lockfileVersion: 3, packages: { '': { name: 'fixture' } } };
  for (const [name, fields, dev] of [...Object.entries(packages).map(([n, f]) => [n, f, false]), ...Object.entries(devPackages).map(([n, f]) => [n, f, true])]) {
    const path = `node_modules/${name}`;
    lock.packages[path] = { version: fields.version ?? '1.0.0', ...(dev ? { dev: true } : {}) };
    mkdirSync(join(dir, path), { recursive: true });
    writeFileSync(join(dir, path, 'package.json'), JSON.stringify({ name, version: '1.0.0', ...fields }));
  }
  writeFileSync(join(dir, 'package-lock.json'), JSON.stringify(lock));
  return dir;
}

function problems(packages, devPackages) {
  const dir = project(packages, devPackages);
  try {
    return problemsOf(dir);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('accepts the allow-list: code licences, dual licences, data licences on data packages, PrimeVue 4', () => {
  assert.deepEqual(
    problems({
      vue: { license: 'MIT' },
      'source-map-js': { license: 'BSD-3-Clause' },
      speakingurl: { licenses: [{ type: 'BSD-3-Clause' }] },
      'either-way': { license: '(GPL-2.0-only OR MIT)' },
      '@countrystatecity/countries': { license: 'ODbL-1.0' },
      primevue: { license: 'MIT', version: '4.5.5' },
      '@primevue/core': { license: 'MIT', version: '4.5.5' },
    }),
    [],
  );
});

test('refuses, by name, a copyleft, unlicensed, commercial or off-line package, and a data licence on code', () => {
  assert.deepEqual(
    problems({
      'country-state-city': { license: 'GPL-3.0', version: '3.2.1' },
      'both-terms': { license: 'MIT AND LGPL-3.0-or-later' },
      unlabelled: {},
      'paid-grid': { license: 'SEE LICENSE IN LICENSE.md' },
      primevue: { license: 'MIT', version: '5.0.0' },
      '@primevue/icons': { license: 'MIT', version: '5.1.0' },
      'some-code': { license: 'ODbL-1.0' },
    }),
    [
      'country-state-city@3.2.1: GPL-3.0 is not on the allow-list',
      'both-terms@1.0.0: MIT AND LGPL-3.0-or-later is not on the allow-list',
      'unlabelled@1.0.0: no licence',
      'paid-grid@1.0.0: SEE LICENSE IN LICENSE.md is not on the allow-list',
      'primevue@5.0.0: only its 4.x line may ship (other lines are under other terms)',
      '@primevue/icons@5.1.0: only its 4.x line may ship (other lines are under other terms)',
      'some-code@1.0.0: ODbL-1.0 is not on the allow-list',
    ],
  );
});

test('looks at production packages only: a GPL build tool passes', () => {
  assert.deepEqual(problems({ vue: { license: 'MIT' } }, { 'gpl-linter': { license: 'GPL-3.0' } }), []);
});
