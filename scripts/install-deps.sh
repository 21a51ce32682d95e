#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Zunel needs.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev ccache pkg-config
  qt6-base-dev libgl-dev qt6-svg-dev
  libqcustomplot-dev libqcustomplot2.1-qt6
  qt6-serialbus-dev qt6-serialport-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  socat python3 python3-pymodbus python3-serial python3-serial-asyncio
  xvfb xauth xdotool imagemagick
  fonts-dejavu-core
  libxlsxwriter-dev python3-openpyxl poppler-utils
  libqt6sql6-sqlite libqt6sql6-psql postgresql-15
  lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "error: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
