#!/bin/sh
# Starts the installed window program on the user's own program folder, made on the first start
# from the shipped files and a demo archive. Files the user already has there are never replaced.
set -eu
lib=/usr/lib/zunel
share=/usr/share/zunel
folder=${ZUNEL_HOME:-"$HOME/Zunel"}

if [ ! -e "$folder/Data.dat" ]; then
  mkdir -p "$folder/Data/Temp"
  # -n: what the user has (settings, archive) stays as it is.
  cp -Rn "$share/dist/." "$folder/"
  if [ -x "$lib/zunel-gen" ] && [ -z "$(find "$folder/Data" -mindepth 1 -maxdepth 1 -type d ! -name Temp -print -quit)" ]; then
    "$lib/zunel-gen" demo "$folder/Data" >/dev/null || true
  fi
fi
mkdir -p "$folder/Data/Temp"

# The live view reads the oven over a serial port, which only members of "dialout" may open.
if ! id -nG 2>/dev/null | tr ' ' '\n' | grep -qx dialout; then
  echo "zunel: to watch an oven live, join the dialout group once: sudo usermod -aG dialout \"${USER:-$(id -un)}\" (then log in again)" >&2
fi
exec "$lib/zunel" --program-folder "$folder" "$@"
