#!/usr/bin/env bash
# Installs what is missing, builds both presets and runs every test of both under CTest, then
# builds the fuzz targets (only those) and runs each over its corpus as a regression.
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
echo "=== fuzz: build the fuzz targets, run each over its corpus"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz || status=1
echo "=== all done in $((SECONDS / 60)) min $((SECONDS % 60)) s: $([ $status -eq 0 ] && echo passed || echo FAILED)"
exit $status
