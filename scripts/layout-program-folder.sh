#!/usr/bin/env bash
# Lays out a portable program folder: the programs, the shipped files of dist/ and a demo archive.
# Files the user already has there (settings, archive, recordings) are never overwritten.
set -euo pipefail
build=${1:?build tree}
out=${2:?program folder}

mkdir -p "$out/Data/Temp"
install -m 0755 "$build/app/zunel" "$build/app/zunel-cli" "$out/"
# Shipped files: copy only what is missing, so settings changed in the program survive a rebuild.
(cd dist && find . -type f ! -name '.gitkeep' -print0) | while IFS= read -r -d '' f; do
  if [ ! -e "$out/$f" ]; then
    mkdir -p "$(dirname "$out/$f")"
    cp "dist/$f" "$out/$f"
  fi
done
# The demo archive is dated from today, so it is made here rather than shipped stale. It is
# made once: an archive that already has ovens is the user's and is left alone.
if [ -z "$(find "$out/Data" -mindepth 1 -maxdepth 1 -type d ! -name Temp -print -quit)" ]; then
  "$build/bench/gen/zunel-gen" demo "$out/Data"
fi
