#!/usr/bin/env bash
# Loads a set of generated cycles of every heating type with two builds of zunel-cli and compares
# what `zunel-cli cycle` prints, byte for byte: plain, --absolute-time, and --raw on the
# controller's own form. Speed work on the loader and the chart model must leave every value,
# label, statistic and message as it was; this is the check.
#
#   bench/cycle_output_check.sh REFERENCE_CLI [CLI]     (CLI default: build/default/app/zunel-cli)
#   bench/cycle_output_check.sh --keep DIR REFERENCE_CLI [CLI]   keeps the cycles and outputs in DIR
#
# REFERENCE_CLI is a zunel-cli built from the commit to compare with (for instance a copy of it
# taken before the change). Exits 1 on the first difference and names the case.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
keep=
if [ "${1:-}" = --keep ]; then
    keep=$2
    shift 2
fi
reference=${1:?usage: cycle_output_check.sh [--keep DIR] REFERENCE_CLI [CLI]}
current=${2:-$here/../build/default/app/zunel-cli}
gen=${GEN:-$here/../build/default/bench/gen/zunel-gen}
for tool in "$reference" "$current" "$gen"; do
    [ -x "$tool" ] || { echo "missing $tool" >&2; exit 2; }
done

if [ -n "$keep" ]; then
    work=$keep
    mkdir -p "$work"
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/cycles" "$work/reference" "$work/current"

# The program folder the window would have: settings, language files.
program=$work/program
mkdir -p "$program"
cp -r "$here/../dist/." "$program/"

cases=()
make_cycle() { # name, then zunel-gen options
    local name=$1
    shift
    "$gen" cycle "$work/cycles/$name.csv" --decimal-separator , "$@" >/dev/null
    cases+=("$name")
}

# Every heating type, with and without the options that change what the loader shows.
for heating in 0 1 2 3; do
    make_cycle "h${heating}-plain" --heating $heating --rows 300 --seed $((heating + 1))
    make_cycle "h${heating}-full" --heating $heating --burners 4 --rows 1200 --interval 1 --probes 2 \
        --second-channel --airing --seed $((heating + 11))
    make_cycle "h${heating}-dot" --heating $heating --burners 8 --rows 500 --probes 1 \
        --decimal-separator . --seed $((heating + 21))
    make_cycle "h${heating}-raw" --heating $heating --burners 2 --rows 400 --probes 2 --raw \
        --seed $((heating + 31))
done
make_cycle "h3-regulation" --heating 3 --rows 600 --power-regulation --probes 1 --seed 41
make_cycle "h1-long" --heating 1 --burners 4 --rows 20000 --interval 1 --probes 2 --second-channel \
    --airing --seed 42
make_cycle "h2-overnight" --heating 2 --burners 3 --rows 3000 --interval 30 --start 2024-03-30T22:00:00 \
    --seed 43
for rows in 1 2 3; do
    make_cycle "tiny-$rows" --heating 1 --rows $rows --seed $((50 + rows))
done

# Damaged copies: a bad number, a short row, a row that is no data row, an upper-case letter,
# text in another encoding, and a file without line ends at the end.
base=$work/cycles/h1-full.csv
damage() { # name, sed script
    sed "$2" "$base" >"$work/cycles/$1.csv"
    cases+=("$1")
}
damage bad-number '700s/^\([^;]*;\)[^;]*/\1x21,5/'
damage short-row '650s/;[^;]*;[^;]*;[^;]*$//'
damage short-row-early '5s/;.*$//'
damage not-data '600s/^1;/9;/'
damage upper-case '500s/;0;/;E;/'
damage bad-date '800s/^\(\([^;]*;\)\{54\}\)[^;]*/\131/'
damage bad-exponent '900s/^\([^;]*;\)[^;]*/\11e5/'
damage utf8-text '1s/$/;gęś/'
damage utf8-late '1100s/$/;żółw/'
printf '%s' "$(cat "$base")" >"$work/cycles/no-final-newline.csv"
cases+=(no-final-newline)
iconv -f UTF-8 -t WINDOWS-1250 "$work/cycles/utf8-late.csv" >"$work/cycles/cp1250-late.csv"
cases+=(cp1250-late)
tr -d '\r' <"$base" >"$work/cycles/lf-only.csv"
cases+=(lf-only)

run() { # cli, case, output name, decimal separator, then options
    local cli=$1 name=$2 out=$3 separator=$4
    shift 4
    "$cli" --program-folder "$program/" --decimal-separator "$separator" --today 2024-06-01 cycle \
        "$work/cycles/$name.csv" "$@" >"$out.json" 2>"$out.err" || true
}

failed=0
compared=0
for name in "${cases[@]}"; do
    # Cycles are written with "," (the "-dot" ones with "."); loading each under the other
    # separator as well reaches the loader's error path at the first decimal.
    for mode in plain absolute raw other-separator; do
        separator=,
        case $mode in
        plain) options=() ;;
        absolute) options=(--absolute-time) ;;
        raw) options=(--raw) ;;
        other-separator) options=() separator=. ;;
        esac
        [[ $name == *-dot && $mode != other-separator ]] && separator=.
        [[ $name == *-dot && $mode == other-separator ]] && separator=,
        run "$reference" "$name" "$work/reference/$name-$mode" "$separator" "${options[@]}"
        run "$current" "$name" "$work/current/$name-$mode" "$separator" "${options[@]}"
        for ext in json err; do
            compared=$((compared + 1))
            if ! cmp -s "$work/reference/$name-$mode.$ext" "$work/current/$name-$mode.$ext"; then
                echo "DIFFERS: $name $mode ($ext)"
                failed=1
            fi
        done
    done
done
echo "compared $compared outputs of ${#cases[@]} cycles"
[ $failed = 0 ] && echo "all identical"
exit $failed
