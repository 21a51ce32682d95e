#!/usr/bin/env bash
# Hand-made extreme inputs through zunel-cli, each timed with /usr/bin/time -v: wall time, peak
# memory and how the command ended (exit code and the first words it printed on stderr). A
# figure to read, not a test: it never fails on a number.
#
#   bench/extremes.sh [ZUNEL_CLI] [--big-mb N]      (defaults: build/default/app/zunel-cli, 200)
set -uo pipefail
cd "$(dirname "$0")/.."
cli=build/default/app/zunel-cli
gen=build/default/bench/gen/zunel-gen
big_mb=200
while [ $# -gt 0 ]; do
  case "$1" in
    --big-mb) big_mb=$2; shift 2 ;;
    *) cli=$1; shift ;;
  esac
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One oven folder (and one drive root, raw form) per input, so scan, list and import see only it.
make_case() { # name, archive-form file maker
  mkdir -p "$work/$1/oven" "$work/$1/drive" "$work/$1/program"
  touch "$work/$1/drive/Zunel.movek"
  cp dist/Data.dat dist/PL.dat "$work/$1/program/"
}
python3 - "$work" "$big_mb" "$gen" <<'PY'
import os, subprocess, sys
work, big_mb, gen = sys.argv[1], int(sys.argv[2]), sys.argv[3]
def put(case, data, raw=None):
    for sub in ("oven", "drive", "program"):
        os.makedirs(f"{work}/{case}/{sub}", exist_ok=True)
    open(f"{work}/{case}/drive/Zunel.movek", "wb").close()
    open(f"{work}/{case}/oven/P1.csv", "wb").write(data)
    open(f"{work}/{case}/drive/P1.csv", "wb").write(raw if raw is not None else data)
head = ";".join(["m"] + [("l" if i == 6 else str(i)) for i in range(1, 89)]).encode()
row = ";".join(["1", "180,5", "179,5", "6", "5", "0", "1,5", "2", "180"] + ["0"] * 39 + ["180"] + ["1"] +
               ["0"] * 3 + ["26", "3", "5"] + ["0"] * 19 + ["0i0p", "0c0e", "0200", "0a0g", "0z0", "0", "0", "0"] +
               ["0"] * 6).encode()
raw_row = row.replace(b",", b".").replace(b";", b",")
# A 200 MB single line: a data row whose last field runs on.
tail = b"7" * (big_mb * 1024 * 1024 - len(row))
put("single-line", row + tail, raw_row + tail)
put("empty-lines", head + b"\r\n" * 10_000_000)
put("semicolons", head + b"\r\n" + b";" * 1_000_000 + b"\r\n")
put("zero-bytes", b"")
subprocess.run([gen, "cycle", f"{work}/day.csv", "--heating", "1", "--burners", "4", "--rows", "86400",
                "--interval", "1", "--decimal-separator", ","], check=True, stdout=subprocess.DEVNULL)
subprocess.run([gen, "cycle", f"{work}/dayraw.csv", "--heating", "1", "--burners", "4", "--rows", "86400",
                "--interval", "1", "--raw"], check=True, stdout=subprocess.DEVNULL)
day, dayraw = open(f"{work}/day.csv", "rb").read(), open(f"{work}/dayraw.csv", "rb").read()
put("cr-only", day.replace(b"\r\n", b"\r"), dayraw.replace(b"\r\n", b"\r"))
put("utf-16", b"\xff\xfe" + day.decode("latin-1").encode("utf-16-le"),
    b"\xff\xfe" + dayraw.decode("latin-1").encode("utf-16-le"))
put("crlf-day", day, dayraw)
for case in ("directory", "fifo"):
    for sub in ("oven", "drive", "program"):
        os.makedirs(f"{work}/{case}/{sub}", exist_ok=True)
    open(f"{work}/{case}/drive/Zunel.movek", "wb").close()
    for sub in ("oven", "drive"):
        if case == "directory":
            os.makedirs(f"{work}/{case}/{sub}/P1.csv")
        else:
            os.mkfifo(f"{work}/{case}/{sub}/P1.csv")
# A FIFO named Data.dat where start-up reads its settings.
os.makedirs(f"{work}/fifo-settings/program", exist_ok=True)
os.mkfifo(f"{work}/fifo-settings/program/Data.dat")
PY
for c in "$work"/*/program; do cp -n dist/PL.dat "$c/" 2>/dev/null; [ -e "$c/Data.dat" ] || cp dist/Data.dat "$c/"; done
date_of() { "$cli" --decimal-separator , scan "$1" 2>/dev/null | python3 -c '
import json,sys
s=[x for x in json.load(sys.stdin)["summaries"] if x["startDate"]]
print(s[0]["startDate"] if s else "2026-03-05")' 2>/dev/null || echo 2026-03-05; }

# What a successful run printed, in a few words.
outcome() {
  python3 - "$1" "$2" <<'PY'
import json, sys
command, path = sys.argv[1], sys.argv[2]
if command == "normalise":
    print(f"{sum(1 for _ in open(path, 'rb'))} lines out")
    sys.exit()
o = json.load(open(path, encoding="utf-8"))
m = o.get("messages", [])
first = (": " + m[0][:60]) if m else ""
if command == "cycle":
    print(f"{o['lines']} lines, error: {(o['error'] or 'none')[:50]}, {len(m)} messages{first}")
elif command == "scan":
    print(f"{len(o['summaries'])} summaries, {len(m)} messages{first}")
elif command == "list":
    e = o["entries"]
    print(f"{len(e)} entries (bar {e[0]['progress'] if e else '-'}), {len(m)} messages{first}")
elif command == "import":
    f = o["files"]
    print(f"{sum(x['archived'] for x in f)} of {len(f)} archived, left: {[l['reason'] for l in o['leftOnDrive']]}")
PY
}

printf '%-12s %-10s %10s %10s %5s  %s\n' input command seconds "peak MB" exit "how it ended"
run() { # input, command, args...
  local input=$1 command=$2; shift 2
  local log=$work/time.log err=$work/err.txt
  timeout 600 /usr/bin/time -v "$cli" --program-folder "$work/$input/program" --decimal-separator , \
    "$command" "$@" >"$work/out.txt" 2>"$err"
  local rc=$?
  grep -v -E '^\s' "$err" | grep -v 'Command exited' > "$work/msg.txt"
  local secs mem msg
  secs=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$err" | awk -F: '{ if (NF==3) print $1*3600+$2*60+$3; else print $1*60+$2 }')
  mem=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$err" | awk '{ printf "%.0f", $1/1024 }')
  msg=$(head -c 70 "$work/msg.txt" | tr '\n' ' ')
  [ "$rc" = 0 ] && msg=$(outcome "$command" "$work/out.txt")
  [ "$rc" = 124 ] && msg="timed out after 600 s"
  printf '%-12s %-10s %10s %10s %5s  %s\n' "$input" "$command" "${secs:-?}" "${mem:-?}" "$rc" "$msg"
}
for input in single-line empty-lines semicolons cr-only utf-16 crlf-day zero-bytes directory fifo; do
  d=$(date_of "$work/$input/oven")
  run "$input" cycle "$work/$input/oven/P1.csv"
  run "$input" normalise "$work/$input/drive/P1.csv"
  run "$input" scan "$work/$input/oven"
  run "$input" list "$work/$input/oven" "$d" "$d"
  run "$input" import "$work/$input/drive"
done
run fifo-settings cycle "$work/crlf-day/oven/P1.csv"
