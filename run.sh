#!/usr/bin/env bash
# Installs what is missing, builds, lays out the portable program folder build/zunel/ from dist/
# and starts the window on it.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake --preset default >/dev/null
cmake --build --preset default --target zunel zunel-cli zunel-gen
./scripts/layout-program-folder.sh build/default build/zunel

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
No display found, so the window cannot open.
On a desktop, run ./run.sh from a terminal of that desktop.
On a server, start a virtual display first and run it there:
    Xvfb :99 -screen 0 1400x900x24 &  DISPLAY=:99 ./run.sh
The program folder is ready in build/zunel/ (zunel-cli there works without a display).
MSG
  exit 1
fi
exec build/zunel/zunel "$@"
