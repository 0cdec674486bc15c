#!/usr/bin/env node
// Fails, naming each package, when a production npm package of the given projects may not ship.
//   node scripts/licences/check.mjs client [other project folders]
import { problemsOf } from './licences.mjs';

const dirs = process.argv.slice(2);
const problems = dirs.flatMap((dir) => problemsOf(dir).map((p) => `${dir}: ${p}`));
for (const p of problems) console.error(p);
if (!problems.length) console.log(`licences: every production package of ${dirs.join(', ')} is on the allow-list`);
process.exit(problems.length ? 1 : 0);
