#!/usr/bin/env bash
# Builds the Debian package, checks that it holds what an installed program needs, runs the
# companion and the window program's first start from the unpacked package (never installing it
# into this machine), and has lintian find no error in it.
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

# The first start, as the installed /usr/bin/zunel makes it: the package's own starter, its paths
# led into the unpacked tree, makes the program folder with the shipped files and a demo archive.
sed -e "s|/usr/lib/zunel|$work/root/usr/lib/zunel|g" -e "s|/usr/share/zunel|$work/root/usr/share/zunel|g" \
  "$work/root/usr/bin/zunel" >"$work/zunel"
chmod +x "$work/zunel"
mkdir "$work/home"
HOME=$work/home ZUNEL_HOME= QT_QPA_PLATFORM=offscreen "$work/zunel" --help >/dev/null 2>&1 ||
  { echo "the unpacked window program did not start"; missing=1; }
for f in Data.dat PL.dat EN.dat Data/Protocol.dat Data/Temp; do
  [ -e "$work/home/Zunel/$f" ] || { echo "the first start made no $f in ~/Zunel"; missing=1; }
done
ovens=$(find "$work/home/Zunel/Data" -mindepth 1 -maxdepth 1 -type d ! -name Temp 2>/dev/null | wc -l)
[ "$ovens" -gt 0 ] || { echo "the first start made no demo archive"; missing=1; }

# Debian's own checks of a package: no error (warnings, such as programs without a manual page,
# are shown).
if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 --fail-on error "$deb" 2>/dev/null || { echo "lintian finds errors in the package"; missing=1; }
else
  echo "lintian is not installed"
  missing=1
fi
exit $missing
