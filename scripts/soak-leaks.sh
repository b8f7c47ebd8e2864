#!/usr/bin/env bash
# Tells the sanitizer reports of a soak apart:
#
#   soak-leaks.sh LOG...
#
# Each leak that LeakSanitizer lists is placed by the frames of its stack
# that are not the sanitizer runtime's own:
# - none at all: blocks reached from a suppressed leak (libdbus's, whose
#   frames the fast unwinder cannot walk), placeable in no code;
# - every one in Mesa (its drivers and libraries) or in code of no module
#   (`<unknown module>`, or an address the sanitizer gives as a module's
#   though it lies past the end of that module's image: the machine code
#   Mesa's software rasteriser generates at run time, which no suppression
#   can name): Mesa's;
# - any other frame (the program, its libraries, Qt, the C library): the
#   program's own, and a failure.
# The first two kinds are listed apart. Any report that is not a leak (an
# AddressSanitizer error, a runtime error) is a failure too. Exit status 1
# when a log holds a failure, else 0.
set -uo pipefail

# The end of a module's image in memory, as an offset from where it is
# loaded: the last byte of its last LOAD segment. Empty when it cannot be read.
image_end() {
  local end=0 type offset vaddr paddr filesz memsz rest
  while read -r type offset vaddr paddr filesz memsz rest; do
    [ "$type" = LOAD ] || continue
    [ $((vaddr + memsz)) -gt "$end" ] && end=$((vaddr + memsz))
  done < <(readelf -lW "$1" 2>/dev/null)
  [ "$end" -gt 0 ] && echo "$end"
}

# The log with every frame that lies past the end of its module's image
# marked as generated code.
placed_frames() {
  local line module offset end
  declare -A ends=()
  while IFS= read -r line; do
    if [[ $line =~ \((/[^+]+)\+0x([0-9a-f]+)\) ]]; then
      module=${BASH_REMATCH[1]% (deleted)}
      offset=$((16#${BASH_REMATCH[2]}))
      [ -n "${ends[$module]+set}" ] || ends[$module]=$(image_end "$module")
      end=${ends[$module]}
      if [ -n "$end" ] && [ "$offset" -ge "$end" ]; then
        line="$line <generated code: past the end of $module's image>"
      fi
    fi
    printf '%s\n' "$line"
  done <"$1"
}

status=0
for log in "$@"; do
  [ -f "$log" ] || continue
  grep -q 'ERROR: \|runtime error' "$log" || continue
  if grep -q 'runtime error\|ERROR: AddressSanitizer' "$log"; then
    echo "soak-leaks: $log: a sanitizer error, not a leak:" >&2
    head -n 40 "$log" >&2
    status=1
    continue
  fi
  awk -v file="$log" '
    function close_block() {
      if (!inblock) return
      if (own) { owned++; ownText = ownText block }
      else if (mesa) { mesaCount++; mesaBytes += bytes; mesaText = mesaText block }
      else { runtimeCount++; runtimeBytes += bytes; runtimeText = runtimeText block }
      inblock = 0
    }
    /^(Direct|Indirect) leak of [0-9]+ byte/ {
      close_block()
      inblock = 1; own = 0; mesa = 0; bytes = $4; block = $0 "\n"; next
    }
    inblock && /^ *#[0-9]+ / {
      block = block $0 "\n"
      if ($0 ~ /libasan\.so|libubsan\.so|liblsan\.so|\/libsanitizer\//) next
      if ($0 ~ /<unknown module>|<generated code|_dri\.so|libgallium|libLLVM|libGLX_mesa|libglapi|libEGL_mesa/)
        mesa = 1
      else
        own = 1
      next
    }
    inblock && /^$/ { close_block(); next }
    END {
      close_block()
      if (runtimeCount)
        printf "soak-leaks: %s: %d blocks (%d bytes) with no frame outside the sanitizer runtime, reached from a suppressed leak\n", file, runtimeCount, runtimeBytes
      if (mesaCount) {
        printf "soak-leaks: %s: %d blocks (%d bytes) in Mesa or its generated code (no module), not the program'"'"'s:\n", file, mesaCount, mesaBytes
        printf "%s", mesaText
      }
      if (owned) {
        printf "soak-leaks: %s: %d leaks of the program'"'"'s own:\n%s", file, owned, ownText > "/dev/stderr"
        exit 1
      }
    }' <(placed_frames "$log") || status=1
done
exit $status
