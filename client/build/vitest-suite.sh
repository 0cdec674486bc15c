#!/usr/bin/env bash
# Runs vitest for a test suite of scripts/tests and writes its "PASSED FAILED" line.
# Usage: vitest-suite.sh SUITE_NAME [vitest arguments...]   (run from client/)
set -uo pipefail
name=$1; shift
report=$(mktemp)
trap 'rm -f "$report"' EXIT

npx --no-install vitest run "$@" --reporter=default --reporter=json --outputFile.json="$report"
rc=$?
read -r passed failed < <(node -e '
  const fs = require("fs");
  try {
    const r = JSON.parse(fs.readFileSync(process.argv[1], "utf8"));
    // A run that failed without a failing test (a file that did not load) counts as one failure.
    console.log(r.numPassedTests, r.numFailedTests || (r.success ? 0 : 1));
  } catch { console.log("0 1"); }' "$report")
echo "$passed $failed" > "${FERROVEX_TEST_RESULTS:-/tmp}/$name"
[ "$rc" -eq 0 ] && [ "$failed" -eq 0 ]
