#!/usr/bin/env bash
# Installs the package built in the given build tree on this machine and checks the installed
# programs: the companion's version, and the window program's first start making the program
# folder in a fresh home with the demo archive. Needs root (or sudo).
set -euo pipefail
build=${1:?build tree}
deb=$(ls -t "$build"/zunel_*.deb | head -n1)
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --reinstall -qq "$(realpath "$deb")" >/dev/null
/usr/bin/zunel-cli --version
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home QT_QPA_PLATFORM=offscreen /usr/bin/zunel --help >/dev/null 2>&1
for f in Data.dat PL.dat EN.dat Data/Protocol.dat Data/Temp; do
  [ -e "$home/Zunel/$f" ] || { echo "the first start made no $f in ~/Zunel"; exit 1; }
done
ovens=$(find "$home/Zunel/Data" -mindepth 1 -maxdepth 1 -type d ! -name Temp | wc -l)
[ "$ovens" -gt 0 ] || { echo "the first start made no demo archive"; exit 1; }
echo "installed: $(dpkg-query -W -f='${Package} ${Version}' zunel), first start made ~/Zunel with $ovens demo ovens"
