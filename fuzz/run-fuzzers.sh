#!/usr/bin/env bash
# Runs each fuzz target for a bounded time and says how many inputs it ran.
#
#   run-fuzzers.sh BUILD_DIR SECONDS [FORMAT...]
#
# BUILD_DIR  the build folder configured with NEMRA_BUILD_FUZZ=ON
# SECONDS    fuzzing time per target
# FORMAT     stl, obj, ply, off, 3mf, gltf, glb, amf, large and/or forms (default: all)
# FUZZ_JOBS  environment: parallel fuzzing processes per target (default 1)
#
# Each target starts from the seeds in fuzz/corpus/FORMAT and from what its
# earlier runs found interesting (BUILD_DIR/fuzz-corpus/FORMAT, kept between
# runs). An input that crashes, hangs (10 s) or takes more than 2 GB is kept
# in fuzz/regressions/FORMAT, which `make test` loads: commit it together
# with the fix. Exits non-zero when a target found something.
set -uo pipefail

build=$(cd "$1" && pwd)
seconds=$2
shift 2
formats=("$@")
[ ${#formats[@]} -gt 0 ] || formats=(stl obj ply off 3mf gltf glb amf large forms)
jobs=${FUZZ_JOBS:-1}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

status=0
for format in "${formats[@]}"; do
  exe="$build/fuzz/fuzz_$format"
  [ -x "$exe" ] || { echo "fuzz: $exe is not built" >&2; exit 2; }
  work="$build/fuzz-corpus/$format"
  found="$here/regressions/$format"
  log="$build/fuzz-$format.log"
  mkdir -p "$work" "$found" "$here/corpus/$format"
  before=$(ls "$found" | wc -l)

  opts=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192
    -print_final_stats=1 -artifact_prefix="$found/")
  [ -f "$here/$format.dict" ] && opts+=(-dict="$here/$format.dict")
  [ "$jobs" -gt 1 ] && opts+=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)

  echo "fuzz $format: ${seconds}s, $jobs process(es), log in $log"
  # libFuzzer stops by itself; the outer limit only guards against a wedged run.
  timeout --kill-after=30 $((seconds + 300)) "$exe" "${opts[@]}" "$work" "$here/corpus/$format" \
    >"$log" 2>&1
  rc=$?

  # Inputs run: the final statistics of a single process, or the last
  # status line of fork mode (whose own final statistics count none).
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ -z "$runs" ] || [ "$runs" = 0 ]; then
    runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
  fi
  new=$(($(ls "$found" | wc -l) - before))
  echo "fuzz $format: ${runs:-0} inputs run, $new new input(s) kept in fuzz/regressions/$format"
  if [ "$rc" -ne 0 ] || [ "$new" -gt 0 ]; then
    echo "fuzz $format: the target found a fault (exit $rc); the end of its log:"
    tail -n 30 "$log"
    status=1
  fi
done
exit $status
