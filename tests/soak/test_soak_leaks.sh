#!/usr/bin/env bash
# soak-leaks.sh over real and written reports:
#   test_soak_leaks.sh LEAK_PROBE SOAK_LEAKS
set -uo pipefail
probe=$1
check=$2
[ "$("$probe" --sanitized)" = yes ] || { echo "not a sanitizer build"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The program's own leak, behind its switch: the check fails.
ASAN_OPTIONS="detect_leaks=1:log_path=$dir/own" "$probe" --leak
ls "$dir"/own.* >/dev/null 2>&1 || fail "the probe's leak left no report"
"$check" "$dir"/own.* 2>"$dir/own.err" && fail "the program's own leak passed the check"
grep -q "leaks of the program's own" "$dir/own.err" || fail "the own leak is not named: $(cat "$dir/own.err")"
# Without the switch: nothing reported, the check passes.
ASAN_OPTIONS="detect_leaks=1:log_path=$dir/none" "$probe" || fail "the probe without --leak failed"
"$check" "$dir"/none.* || fail "a run without leaks failed the check"

# Blocks whose frames are all in code of no module or in Mesa: listed apart,
# not a failure.
cat >"$dir/mesa.log" <<'LOG'
=================================================================
==1234==ERROR: LeakSanitizer: detected memory leaks

Direct leak of 96 byte(s) in 1 object(s) allocated from:
    #0 0x7f1e2a8b5c47 in malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69
    #1 0x7f1e1c00a0f3  (<unknown module>)
    #2 0x7f1e1c00b1aa  (<unknown module>)

Direct leak of 144 byte(s) in 2 object(s) allocated from:
    #0 0x7f1e2a8b5c47 in calloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:77
    #1 0x7f1e1b2c30f0  (/usr/lib/x86_64-linux-gnu/libgallium-24.2.8-1.so+0x5c30f0)
    #2 0x7f1e1c00c001  (<unknown module>)

SUMMARY: AddressSanitizer: 240 byte(s) leaked in 3 allocation(s).
LOG
"$check" "$dir/mesa.log" >"$dir/mesa.out" 2>&1 || fail "Mesa's leaks failed the check: $(cat "$dir/mesa.out")"
grep -q "2 blocks (240 bytes) in Mesa" "$dir/mesa.out" || fail "Mesa's leaks are not listed: $(cat "$dir/mesa.out")"

# A frame the sanitizer gives as the program's, past the end of its image
# (generated code mapped after it): not the program's. One inside its image:
# the program's.
sed "s|(<unknown module>)|($probe+0x7fffff00)|" "$dir/mesa.log" >"$dir/past.log"
"$check" "$dir/past.log" >"$dir/past.out" 2>&1 || fail "code past the program's image failed the check: $(cat "$dir/past.out")"
sed "s|(<unknown module>)|($probe+0x10)|" "$dir/mesa.log" >"$dir/inside.log"
"$check" "$dir/inside.log" >/dev/null 2>&1 && fail "a leak inside the program's image passed the check"

# A block of code of no module that the program's own code called: its own.
sed 's|#2 0x7f1e1c00b1aa  (<unknown module>)|#2 0x55d0c0ffee00 in NObject::load(char const*) Common/Src/scene/src/NObject.cpp:443|' \
  "$dir/mesa.log" >"$dir/mixed.log"
"$check" "$dir/mixed.log" >/dev/null 2>&1 && fail "a leak through the program's code passed the check"
# An error that is no leak fails whatever its frames.
printf '==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1\n    #0 0x1  (<unknown module>)\n' >"$dir/error.log"
"$check" "$dir/error.log" >/dev/null 2>&1 && fail "a sanitizer error passed the check"
echo "soak leak check: own leaks fail, Mesa's are listed apart"
