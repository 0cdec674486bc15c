// The third-party notice of a build: the npm packages the interface bundles, the data sets, and
// the Debian libraries that the server and the desktop program link, each with its licence texts.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { ALLOWED, licenceFiles, licenceOf, readJson } from './licences.mjs';

const here = (file) => new URL(file, import.meta.url);
const RULE = '='.repeat(78);

/** The Debian packages whose libraries the server and the desktop program link (checked against the build). */
export const debianPackages = () =>
  readFileSync(here('./debian-packages'), 'utf8').split('\n').map((l) => l.replace(/#.*/, '').trim()).filter(Boolean);

/** The Debian font packages whose fonts the printed documents embed. */
export const fontPackages = () =>
  readFileSync(here('./font-packages'), 'utf8').split('\n').map((l) => l.replace(/#.*/, '').trim()).filter(Boolean);

function npmSection(packageDirs) {
  const packages = packageDirs.map((dir) => ({ dir, manifest: readJson(join(dir, 'package.json')) })).sort((a, b) => a.manifest.name.localeCompare(b.manifest.name));
  return packages.map(({ dir, manifest }) => {
    // A data set's package may be under a data licence that does not suit code: only its data ships.
    if (ALLOWED.dataPackages.includes(manifest.name)) throw new Error(`third-party notices: the bundle holds code of ${manifest.name}; read its data files at build instead`);
    const files = licenceFiles(dir);
    const texts = files.length ? files.map((f) => readFileSync(f, 'utf8').trim()) : [`(The package has no licence file; its manifest declares ${licenceOf(manifest) || 'no licence'}.)`];
    return [`${manifest.name}@${manifest.version} (${licenceOf(manifest)})`, ...texts].join('\n\n');
  });
}

function dataSection(interfaceDir) {
  const packageFiles = ALLOWED.dataPackages.flatMap((name) => {
    const dir = join(interfaceDir, 'node_modules', name);
    return existsSync(dir) ? licenceFiles(dir).map((f) => `${name}: ${f.slice(dir.length + 1)}\n\n${readFileSync(f, 'utf8').trim()}`) : [];
  });
  return [readFileSync(here('./data-sets.txt'), 'utf8').trimEnd(), ...packageFiles];
}

function debianSection(packages) {
  const referred = new Set();
  const holders = new Map(); // copyright text -> the first package that carries it
  const entries = packages.map((pkg) => {
    const file = `/usr/share/doc/${pkg}/copyright`;
    if (!existsSync(file)) throw new Error(`third-party notices: ${file} is missing; is the Debian package ${pkg} installed?`);
    const version = execFileSync('dpkg-query', ['-W', '-f=${Version}', pkg], { encoding: 'utf8' });
    const text = readFileSync(file, 'utf8').trim();
    if (holders.has(text)) return `${pkg} ${version}\n\nThe same copyright file as ${holders.get(text)} above.`;
    holders.set(text, pkg);
    for (const [, name] of text.matchAll(/\/usr\/share\/common-licenses\/([\w.+-]*\w)/g)) referred.add(name);
    return `${pkg} ${version}\n\n${text}`;
  });
  const licences = [...referred].sort().filter((name) => existsSync(`/usr/share/common-licenses/${name}`))
    .map((name) => `/usr/share/common-licenses/${name}\n\n${readFileSync(`/usr/share/common-licenses/${name}`, 'utf8').trim()}`);
  return [...entries, ...licences];
}

const section = (title, entries) => [RULE, title, RULE, entries.join(`\n\n${'-'.repeat(78)}\n\n`)].join('\n\n');

/** The whole notice, for the interface in `interfaceDir` whose bundle holds the packages in `packageDirs`. */
export function noticeText(interfaceDir, packageDirs) {
  const { version } = readJson(join(interfaceDir, 'package.json'));
  return [
    `Ferrovex ${version}: third-party notices\n\nFerrovex is licensed under the Apache License, Version 2.0. It ships the software and data below,\neach under its own terms. This file is generated at build.`,
    section('npm packages in the interface', npmSection(packageDirs)),
    section('Data sets', dataSection(interfaceDir)),
    section('Debian libraries that the server and the desktop program link', debianSection(debianPackages())),
    section('Fonts that the server embeds in its documents', debianSection(fontPackages())),
  ].join('\n\n\n') + '\n';
}
