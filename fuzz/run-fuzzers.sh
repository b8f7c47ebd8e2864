#!/usr/bin/env bash
# Runs fuzz targets side by side for a bounded time and says how many inputs
# each ran.
#
#   run-fuzzers.sh BUILD_DIR SECONDS [FORMAT[:WORKERS]...]
#
# BUILD_DIR  the build folder configured with NEMRA_BUILD_FUZZ=ON
# SECONDS    fuzzing time, the same for every target
# FORMAT     stl, obj, ply, off, 3mf, gltf, glb, amf, large and/or forms
#            (default: all), each with its own number of workers after a
#            colon (amf:3); all of them run at once
# FUZZ_JOBS  environment: workers of a target given without a number
#            (default 1)
#
# Each worker is a libFuzzer process of its own on the target's corpus
# folder, which the workers share: what one finds, the others load within a
# second. A worker that finds a fault is started again for the time left,
# so a finding costs that worker a restart, not the run. The report adds up
# the inputs every worker ran, from each process's final statistics.
#
# Each target starts from the seeds in fuzz/corpus/FORMAT and from what its
# earlier runs found interesting (BUILD_DIR/fuzz-corpus/FORMAT, kept between
# runs). An input that crashes, hangs (10 s) or takes more than 2 GB is kept
# in fuzz/regressions/FORMAT, which `make test` loads: commit it together
# with the fix. The logs are BUILD_DIR/fuzz-logs/FORMAT.WORKER.RUN.log.
# Exits non-zero when a target found something.
set -uo pipefail

build=$(cd "$1" && pwd)
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(stl obj ply off 3mf gltf glb amf large forms)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
logs="$build/fuzz-logs"
mkdir -p "$logs"
# libzip turns each entry's time into local time: with TZ unset, glibc
# looks at /etc/localtime again every time.
export TZ=${TZ:-UTC}
# Every allocation records where it was made, for the report of a fault:
# 10 callers rather than 30 costs a tenth less time an input on glTF (JSON
# allocates much). Where the fault itself happens is reported whole, and
# `make test` replays what is found with every caller.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}malloc_context_size=10

# The inputs one process ran: its final statistics, or where it was cut
# short before printing them, its last status line.
inputsOfLog() {
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$1" | tail -1)
  [ -n "$runs" ] || runs=$(grep -o '^#[0-9]*' "$1" | tail -1 | tr -d '#')
  echo "${runs:-0}"
}

# One worker of a target: libFuzzer runs until the deadline, started again
# after each finding. A run that ends before its corpus is even read (a
# seed that crashes) is not started again: it would only crash again.
worker() {
  local format=$1 number=$2 deadline=$3
  shift 3
  local run=0 left rc log child=
  trap 'kill $child 2>/dev/null; exit 143' TERM
  while left=$((deadline - $(date +%s))); [ "$left" -gt 0 ]; do
    log="$logs/$format.$number.$run.log"
    # libFuzzer stops by itself; the outer limit only guards against a
    # wedged run.
    timeout --kill-after=30 $((left + 300)) "$@" -max_total_time="$left" >"$log" 2>&1 &
    child=$!
    wait "$child"
    rc=$?
    echo "$rc" >"$log.rc"
    run=$((run + 1))
    [ "$rc" -eq 0 ] && break
    grep -q 'INITED' "$log" || break
  done
}

deadline=$(($(date +%s) + seconds))
# Stopped early, the workers stop with it.
trap 'kill $(jobs -p) 2>/dev/null; exit 130' INT TERM
declare -A before
for target in "${targets[@]}"; do
  format=${target%%:*}
  workers=${FUZZ_JOBS:-1}
  [ "$target" != "$format" ] && workers=${target#*:}
  exe="$build/fuzz/fuzz_$format"
  [ -x "$exe" ] || { echo "fuzz: $exe is not built" >&2; exit 2; }
  work="$build/fuzz-corpus/$format"
  found="$here/regressions/$format"
  mkdir -p "$work" "$found" "$here/corpus/$format"
  rm -f "$logs/$format".*.log "$logs/$format".*.log.rc
  before[$format]=$(ls "$found" | wc -l)

  opts=(-timeout=10 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1
    -artifact_prefix="$found/")
  [ -f "$here/$format.dict" ] && opts+=(-dict="$here/$format.dict")
  echo "fuzz $format: ${seconds}s, $workers worker(s), logs in $logs/$format.*.log"
  for ((w = 0; w < workers; ++w)); do
    worker "$format" "$w" "$deadline" "$exe" "${opts[@]}" "$work" "$here/corpus/$format" &
  done
done
wait

status=0
for target in "${targets[@]}"; do
  format=${target%%:*}
  found="$here/regressions/$format"
  runs=0 restarts=0 failed=0
  for log in "$logs/$format".*.log; do
    [ -f "$log" ] || continue
    runs=$((runs + $(inputsOfLog "$log")))
    rc=$(cat "$log.rc" 2>/dev/null || echo 1)
    if [ "$rc" -ne 0 ]; then
      restarts=$((restarts + 1))
      failed=1
      echo "fuzz $format: $(basename "$log") ended with exit $rc; its end:"
      tail -n 30 "$log"
    fi
  done
  new=$(($(ls "$found" | wc -l) - before[$format]))
  echo "fuzz $format: $runs inputs run, $new new input(s) kept in fuzz/regressions/$format"
  if [ "$failed" -ne 0 ] || [ "$new" -gt 0 ]; then
    echo "fuzz $format: the target found a fault ($restarts run(s) ended by one)"
    status=1
  fi
done
exit $status
