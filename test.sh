#!/usr/bin/env bash
# Installs what is missing, builds both presets and runs every test of both under CTest.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
# Compiler results are shared between clones of the project (and between CI runs).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
status=0
for preset in default asan; do
  echo "=== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  echo "=== $preset: test"
  ctest --preset "$preset" || status=1
done
exit $status
