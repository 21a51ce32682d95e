#!/usr/bin/env bash
# Runs each fuzz target of the "fuzz" preset for a number of runs or seconds, one after the other
# (they share the machine), and prints per target: executions, their rate, coverage (edges and
# features), the corpus it grew, and findings (inputs that crashed or broke a check).
#
#   scripts/fuzz.sh [--runs N | --seconds S] [TARGET ...]     (default: --seconds 60, all targets)
#
# The seed corpus in fuzz/corpus/<target> is only read; what the run adds goes to
# build/fuzz/work/<target>, and findings to build/fuzz/findings/<target>/. A finding is fixed in
# the code and its input copied into the seed corpus, so the test run keeps it as a regression.
set -euo pipefail
cd "$(dirname "$0")/.."

limit=(-max_total_time=60)
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) limit=(-runs="$2"); shift 2 ;;
    --seconds) limit=(-max_total_time="$2"); shift 2 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  targets=($(ls fuzz/corpus))
fi

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

# No allocation stacks while fuzzing (they are recorded for every allocation); rerun a finding
# with the target and its input alone for the full report.
export ASAN_OPTIONS="detect_leaks=0:malloc_context_size=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
printf '%-16s %12s %9s %7s %8s %8s %9s\n' target executions exec/s cov ft corpus findings
status=0
for t in "${targets[@]}"; do
  work=build/fuzz/work/$t findings=build/fuzz/findings/$t log=build/fuzz/work/$t.log
  mkdir -p "$work" "$findings"
  rc=0
  build/fuzz/fuzz/"$t" "${limit[@]}" -dict=fuzz/cycle.dict -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" fuzz/corpus/"$t" >"$log" 2>&1 || rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  stats=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$stats")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$stats")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$stats")
  found=$(find "$findings" -type f | wc -l)
  printf '%-16s %12s %9s %7s %8s %8s %9s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" \
    "${corp:-?}" "$found"
  if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    echo "  $t stopped with exit code $rc; log: $log; findings: $findings/" >&2
  fi
done
exit $status
