#!/usr/bin/env bash
# Puts the full load of a day-long cycle next to a tight byte parser of the same fields and to
# pandas.read_csv on the same file: each reads the whole file and turns its fields into numbers.
#
#   bench/pandas_compare.sh [BUILD_DIR]      (default: build/default; RUNS=5 ROWS=86400)
#
# Installs python3-pandas for Debian's own python (/usr/bin/python3) when it is missing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/default}
runs=${RUNS:-5}
rows=${ROWS:-86400}
python=/usr/bin/python3

for tool in "$build/bench/gen/zunel-gen" "$build/bench/load_bench"; do
    [ -x "$tool" ] || { echo "missing $tool: build the default preset first" >&2; exit 1; }
done

if ! "$python" -c 'import pandas' 2>/dev/null; then
    echo "installing python3-pandas ..."
    if [ "$(id -u)" = 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q python3-pandas >/dev/null
    else
        sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -q python3-pandas >/dev/null
    fi
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
file=$tmp/cycle.csv

# The same cycle the load benchmark generates: gas, 4 burners, second channel, airing, two part
# probes, one row a second, "," decimals.
"$build/bench/gen/zunel-gen" cycle "$file" --heating 1 --burners 4 --rows "$rows" --interval 1 \
    --probes 2 --second-channel --airing --decimal-separator , >/dev/null

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
bench_out=$("$build/bench/load_bench" --rows "$rows" --runs "$runs" --keep "$tmp/bench.csv" 2>/dev/null)
if ! cmp -s "$file" "$tmp/bench.csv"; then
    echo "warning: zunel-gen and load_bench wrote different files" >&2
fi
load_ms=$(sed -n 's/^load_ms_best=//p' <<<"$bench_out")
floor_ms=$(sed -n 's/^floor_ms_best=//p' <<<"$bench_out")

# Best of the runs in ms: every column, and only the 20 the chart draws from (kind, times, T1, T2,
# channels, working chamber, exchangers, set point, probes).
read -r pandas_ms pandas_chart_ms < <("$python" - "$file" "$runs" <<'EOF'
import sys, time
import pandas
path, runs = sys.argv[1], int(sys.argv[2])
chart = [0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 48, 83, 84, 85]
def best(**options):
    fastest = None
    for _ in range(runs):
        start = time.perf_counter()
        frame = pandas.read_csv(path, sep=';', decimal=',', **options)
        took = (time.perf_counter() - start) * 1000
        fastest = took if fastest is None else min(fastest, took)
    assert len(frame) > 0
    return fastest
print(f"{best():.1f} {best(usecols=chart):.1f}")
EOF
)

pandas_version=$("$python" -c 'import pandas; print(pandas.__version__)')
echo "$bench_out" | grep -v '^\(load\|floor\)_ms_best='
echo
awk -v rows="$rows" -v bytes="$(stat -c %s "$file")" 'BEGIN { printf "file: %s rows, %.1f MB\n", rows, bytes / 1048576 }'
printf 'pandas %s read_csv(sep=";", decimal=","), best of %s: %8.1f ms\n' "$pandas_version" "$runs" "$pandas_ms"
printf 'pandas, only the 20 chart columns, best of %s:         %8.1f ms\n' "$runs" "$pandas_chart_ms"
printf 'tight byte parser of the same fields, best of %s:      %8.1f ms\n' "$runs" "$floor_ms"
printf 'full load (read + WczytajWykres), best of %s:        %8.1f ms\n' "$runs" "$load_ms"
awk -v p="$pandas_ms" -v c="$pandas_chart_ms" -v f="$floor_ms" -v l="$load_ms" 'BEGIN {
    printf "full load / byte parser: %.2f x (goal: at most 1.5 x)\n", l / f
    printf "pandas / full load: %.2f x (goal: at least 5 x); pandas chart columns / full load: %.2f x\n", p / l, c / l
}'
