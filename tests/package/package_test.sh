#!/usr/bin/env bash
# Builds the Debian package, checks that it holds what an installed program needs, and runs the
# companion from the unpacked package.
set -euo pipefail
build=${1:?build tree}
version=${2:?version}
cmake --build "$build" --target package >/dev/null
deb=$(ls -t "$build"/zunel_"$version"_*.deb | head -n1)
listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
missing=0
for f in ./usr/bin/zunel ./usr/bin/zunel-cli ./usr/lib/zunel/zunel ./usr/lib/zunel/zunel-cli \
         ./usr/lib/zunel/zunel-gen ./usr/share/applications/zunel.desktop \
         ./usr/share/icons/hicolor/scalable/apps/zunel.svg ./usr/share/zunel/dist/Data.dat \
         ./usr/share/zunel/dist/PL.dat ./usr/share/zunel/dist/EN.dat ./usr/share/zunel/dist/Data/Protocol.dat \
         ./usr/share/doc/zunel/LICENSE ./usr/share/doc/zunel/THIRD-PARTY-NOTICES; do
  if ! grep -qx -- "$f" <<<"$listing"; then
    echo "missing from the package: $f"
    missing=1
  fi
done
# The libraries it needs are named, the dialout note is in the installation's words.
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "Depends names no Qt"; missing=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -e "$deb" "$work/control"
grep -q dialout "$work/control/postinst" || { echo "postinst says nothing of dialout"; missing=1; }
grep -q '^Exec=zunel %f$' <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/zunel.desktop) ||
  { echo "the desktop entry does not start zunel with a file"; missing=1; }
dpkg-deb -x "$deb" "$work/root"
out=$("$work/root/usr/lib/zunel/zunel-cli" --version)
[ "$out" = "zunel-cli $version" ] || { echo "unpacked zunel-cli --version says: $out"; missing=1; }
exit $missing
