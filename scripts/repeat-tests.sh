#!/usr/bin/env bash
# Runs the whole test suite of a build N times in a row and prints, for every
# test that failed at least once, how often it failed.
#
#   repeat-tests.sh [--load] N [BUILD_DIR]
#
# --load     keeps every core busy with a process of its own meanwhile, as on
#            a shared CI machine
# BUILD_DIR  a configured build with its tests built (default build/test, as
#            `make test` leaves it)
# Exits 1 when any run failed. JOBS sets ctest's parallel jobs (default nproc).
set -euo pipefail

load=0
if [ "${1:-}" = --load ]; then
  load=1
  shift
fi
runs=${1:?usage: repeat-tests.sh [--load] N [BUILD_DIR]}
build=${2:-build/test}
jobs=${JOBS:-$(nproc)}
[ -f "$build/CTestTestfile.cmake" ] || { echo "repeat-tests: no tests in $build (run make test first)" >&2; exit 2; }

burners=()
stop_load() {
  [ ${#burners[@]} -eq 0 ] || kill "${burners[@]}" 2>/dev/null || true
}
trap stop_load EXIT
if [ $load -eq 1 ]; then
  for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    burners+=($!)
  done
fi

declare -A failures=()
failed_runs=0
for run in $(seq "$runs"); do
  started=$(date +%s)
  status=0
  (cd "$build" && ctest -j "$jobs" --timeout 600 >/dev/null 2>&1) || status=$?
  took=$(($(date +%s) - started))
  if [ $status -eq 0 ]; then
    echo "run $run: passed (${took} s)"
    continue
  fi
  failed_runs=$((failed_runs + 1))
  names=()
  if [ -f "$build/Testing/Temporary/LastTestsFailed.log" ]; then
    while IFS=: read -r _ name; do
      names+=("$name")
      failures[$name]=$((${failures[$name]:-0} + 1))
    done <"$build/Testing/Temporary/LastTestsFailed.log"
    mkdir -p "$build/repeat-logs"
    cp "$build/Testing/Temporary/LastTest.log" "$build/repeat-logs/run-$run.log"
  fi
  echo "run $run: FAILED (${took} s): ${names[*]:-ctest exit $status}; log in $build/repeat-logs/run-$run.log"
done

echo
echo "$runs runs$([ $load -eq 1 ] && echo ", every core busy"): $failed_runs with a failure"
if [ ${#failures[@]} -gt 0 ]; then
  printf '| %-70s | %s |\n' test "failed runs"
  printf '|%s|%s|\n' "$(printf -- '-%.0s' {1..72})" "-------------"
  for name in "${!failures[@]}"; do
    printf '| %-70s | %s of %s |\n' "$name" "${failures[$name]}" "$runs"
  done | sort
  exit 1
fi
