#!/usr/bin/env bash
# Opens the workbook export in LibreOffice Calc (headless) and compares a few cells with the
# chart model. Kept out of ./test.sh: the office suite is some 80 MB and about a minute to
# install for this one check, where openpyxl already reads every cell in the regular tests.
# Installs LibreOffice Calc when missing, builds the default preset and runs the one check.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v soffice >/dev/null 2>&1; then
  SUDO=()
  [ "$(id -u)" -eq 0 ] || SUDO=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -q
  "${SUDO[@]}" apt-get install -y -q --no-install-recommends libreoffice-calc-nogui
fi
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake --preset default >/dev/null
cmake --build --preset default --target zunel-cli
ctest --preset default -R '^report_libreoffice$' --no-tests=error
