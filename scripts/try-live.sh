#!/usr/bin/env bash
# An oven on a serial port, for trying the live view on a machine without one:
#
#   scripts/try-live.sh [PORT] [zunel-sim options...]
#
# Builds zunel-sim, joins two pseudo-terminals with socat, serves a simulated oven on one end and
# prints the other end, PORT (default /tmp/zunel-oven), to type into "Modbus Connection Settings"
# (the gear button on "Vectrano Connect"); then Connect. Runs until Ctrl+C, which ends both.
# Options after PORT go to zunel-sim, e.g. --speed 30 (a whole cycle in a few minutes) or
# --drop-every 5; `build/default/app/zunel-sim --help` lists them.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
port=/tmp/zunel-oven
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  port=$1
  shift
fi
case "$port" in /*) ;; *) port=$PWD/$port ;; esac

for tool in socat cmake ninja; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "try-live: $tool is missing; scripts/install-deps.sh installs it" >&2
    exit 1
  }
done

cd "$repo"
export CCACHE_BASEDIR="$repo" CCACHE_NOHASHDIR=1
[ -f build/default/CMakeCache.txt ] || cmake --preset default >/dev/null
cmake --build --preset default --target zunel-sim >/dev/null

oven_end="$port.oven"
socat_pid="" sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  [ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 0' INT TERM

socat "pty,raw,echo=0,link=$oven_end" "pty,raw,echo=0,link=$port" 2>/dev/null &
socat_pid=$!
for _ in $(seq 100); do
  [ -e "$port" ] && [ -e "$oven_end" ] && break
  sleep 0.05
done
[ -e "$port" ] || { echo "try-live: socat made no pty pair at $port" >&2; exit 1; }

build/default/app/zunel-sim "$oven_end" "$@" &
sim_pid=$!

cat <<MSG

  A simulated oven answers on:   $port

  In the window (./run.sh): "Vectrano Connect" > gear button > serial port "$port",
  parity as set there (a pty carries any) > OK, then Connect.
  Headless: build/default/app/zunel-cli poll $port --count 5

  Ctrl+C ends the oven.
MSG
wait "$sim_pid"
