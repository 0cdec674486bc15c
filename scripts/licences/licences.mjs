// Which licence each npm package carries, and whether the allow-list (allowed.json) lets us ship it.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

export const readJson = (file) => JSON.parse(readFileSync(file, 'utf8'));

export const ALLOWED = readJson(new URL('./allowed.json', import.meta.url));

/** The SPDX expression of a package manifest: `license`, or the older `licenses` list; '' when none. */
export function licenceOf(manifest) {
  const { license, licenses } = manifest;
  if (typeof license === 'string') return license.trim();
  if (license && typeof license.type === 'string') return license.type.trim();
  if (Array.isArray(licenses) && licenses.length) return licenses.map((l) => (typeof l === 'string' ? l : l.type)).join(' OR ');
  return '';
}

/** Whether an SPDX expression is allowed: each alternative of an OR is a set of AND-ed licences. */
function allowedExpression(expression, allowed) {
  const alternatives = expression.replace(/[()]/g, ' ').split(/\s+OR\s+/i);
  return alternatives.some((alternative) => alternative.split(/\s+AND\s+/i).every((id) => allowed.includes(id.trim())));
}

const majorLineOf = (name, lines) => lines[name] ?? lines[`${name.split('/')[0]}/*`];

/** Why a package may not ship, or null when it may. */
export function problemWith({ name, version, manifest }, allow = ALLOWED) {
  const licence = licenceOf(manifest);
  const label = `${name}@${version}`;
  if (!licence) return `${label}: no licence`;
  const allowed = allow.dataPackages.includes(name) ? [...allow.code, ...allow.data] : allow.code;
  if (!allowedExpression(licence, allowed)) return `${label}: ${licence} is not on the allow-list`;
  const line = majorLineOf(name, allow.majorLines);
  if (line !== undefined && Number(version.split('.')[0]) !== line) return `${label}: only its ${line}.x line may ship (other lines are under other terms)`;
  return null;
}

/** The production packages of an npm project (its lockfile's non-dev entries), with their installed manifests. */
export function productionPackages(dir) {
  const lock = readJson(join(dir, 'package-lock.json'));
  return Object.entries(lock.packages ?? {})
    .filter(([path, entry]) => path.startsWith('node_modules/') && !entry.dev)
    .map(([path, entry]) => {
      const installed = join(dir, path, 'package.json');
      const manifest = existsSync(installed) ? readJson(installed) : entry;
      return { name: path.slice(path.lastIndexOf('node_modules/') + 'node_modules/'.length), version: manifest.version ?? entry.version ?? '?', manifest, dir: join(dir, path) };
    });
}

/** The problems of every production package of an npm project. */
export const problemsOf = (dir, allow = ALLOWED) => productionPackages(dir).map((p) => problemWith(p, allow)).filter(Boolean);

/** A package's own licence and notice files (LICENSE, LICENCE, COPYING, NOTICE, with any extension). */
export const licenceFiles = (packageDir) =>
  readdirSync(packageDir)
    .filter((f) => /^(licen[cs]e|copying|notice)([.-].*)?$/i.test(f))
    .sort()
    .map((f) => join(packageDir, f));
