#!/usr/bin/env bash
# The period report of many day-long cycles through zunel-cli, timed with /usr/bin/time -v: wall
# time and peak memory. A figure to read, not a test: it never fails on a number.
#
#   bench/period_report.sh [CYCLES]      (default 620: a month of some twenty cycles a day)
set -euo pipefail
cd "$(dirname "$0")/.."
cycles=${1:-620}
cli=build/default/app/zunel-cli
gen=build/default/bench/gen/zunel-gen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
oven="$work/Piec 1"
mkdir -p "$oven"
# A day of readings every 5 s (17 280 rows) per cycle, spread over March 2024.
for i in $(seq 1 "$cycles"); do
  day=$(( (i - 1) % 31 + 1 ))
  printf -v number '%04d' "$i"
  printf -v start '2024-03-%02dT00:00:00' "$day"
  "$gen" cycle "$oven/P$number.csv" --rows 17280 --probes $(( i % 3 )) --seed "$i" --start "$start" \
    --decimal-separator , >/dev/null
done
du -sh "$oven"
/usr/bin/time -v "$cli" --program-folder dist --decimal-separator , report "$oven" 2024-03-01 2024-03-31 \
  --out "$work/period" --schedule 200:10,180:15,160:25 >/dev/null 2>"$work/time.txt"
grep -E "Elapsed \(wall clock\)|Maximum resident" "$work/time.txt"
ls -l "$work/period.pdf" | awk '{print "PDF bytes:", $5}'
pdfinfo "$work/period.pdf" | grep Pages
