#!/usr/bin/env bash
# A long run of the viewer on a virtual X server, driven as a user drives it:
#
#   soak-viewer.sh VIEWER [SECONDS] [REPORT_DIR]
#
# VIEWER      the nemra program; the sanitizer build of `make test`
#             (BUILD/test/Desktop/nemra) also reports leaks when it quits
# SECONDS     how long to drive it (default 600)
# REPORT_DIR  where the samples and sanitizer logs go (default: a new folder
#             under /tmp, printed at the end)
#
# While it runs at its 30 Hz frame rate, xdotool opens files through
# File > Open… and Qt's dialog, chooses render modes from the Render menu by
# its keys (Alt+R, then B, P, W, F or S), turns the object with drags, zooms with Alt-drags and the
# wheel. Every SAMPLE_SECONDS (default 5) the viewer's resident memory
# (VmRSS of /proc/PID/status), its open descriptors (/proc/PID/fd) and its
# threads are written to samples.tsv. At the end the viewer is quit with Ctrl+Q, so that
# LeakSanitizer runs.
#
# SOAK_OPENS=reload opens nothing through the dialog: the viewer starts on one
# file and the script replaces that file with another mesh instead, which
# Reload on Change loads. That tells the viewer's memory from what Qt's file
# dialog keeps from one use to the next (icons in its pixmap cache).
#
# Fails when the viewer dies, when a sanitizer wrote a report, when it holds
# more files open at the end than after the first minute (the toolkit's own
# event descriptors and pipes are listed, not counted), or when the resident
# memory grew by more than GROWTH_KB (default 20480) from the first minute to
# the end.
set -uo pipefail

viewer=$(realpath "$1")
seconds=${2:-600}
report=${3:-$(mktemp -d /tmp/nemra-soak-XXXXXX)}
sample_every=${SAMPLE_SECONDS:-5}
growth_kb=${GROWTH_KB:-20480}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "soak: $tool is not installed" >&2; exit 2; }
done
mkdir -p "$report"
work=$(mktemp -d)
files="$work/files"
mkdir -p "$files" "$work/cache" "$work/runtime"
chmod 700 "$work/runtime"

xvfb_pid=
viewer_pid=
cleanup() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# ---- The files it opens: the seeds of both formats and a larger sphere ----
n=0
for seed in "$here"/fuzz/corpus/stl/* "$here"/fuzz/corpus/obj/*; do
  case "$seed" in */stl/*) ext=stl ;; *) ext=obj ;; esac
  cp "$seed" "$files/m$n.$ext"
  n=$((n + 1))
done
awk 'BEGIN {
  pi = 3.14159265358979; rings = 60; segs = 120
  print "solid sphere"
  for (i = 0; i < rings; i++) for (j = 0; j < segs; j++) {
    t0 = pi * i / rings; t1 = pi * (i + 1) / rings
    p0 = 2 * pi * j / segs; p1 = 2 * pi * (j + 1) / segs
    split(sprintf("%f %f %f", sin(t0)*cos(p0), sin(t0)*sin(p0), cos(t0)), a)
    split(sprintf("%f %f %f", sin(t1)*cos(p0), sin(t1)*sin(p0), cos(t1)), b)
    split(sprintf("%f %f %f", sin(t1)*cos(p1), sin(t1)*sin(p1), cos(t1)), c)
    split(sprintf("%f %f %f", sin(t0)*cos(p1), sin(t0)*sin(p1), cos(t0)), d)
    printf "facet normal 0 0 0\nouter loop\nvertex %s %s %s\nvertex %s %s %s\nvertex %s %s %s\nendloop\nendfacet\n", a[1],a[2],a[3], b[1],b[2],b[3], c[1],c[2],c[3]
    printf "facet normal 0 0 0\nouter loop\nvertex %s %s %s\nvertex %s %s %s\nvertex %s %s %s\nendloop\nendfacet\n", a[1],a[2],a[3], c[1],c[2],c[3], d[1],d[2],d[3]
  }
  print "endsolid sphere"
}' >"$files/sphere.stl"
mapfile -t meshes < <(cd "$files" && ls)

# ---- The X server and the viewer ----
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>"$report/xvfb.log")
read -r -t 20 display <&3 || { echo "soak: Xvfb did not start" >&2; exit 2; }
xvfb_pid=$!
export DISPLAY=":$display"

export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
# A small quarantine: ASan's default holds up to 256 MB of freed memory, which
# would read as growth. ASan also keeps every distinct allocation stack for
# good: with full stacks the sanitizer build's memory rises by itself (about
# 10 MB a minute here, with 8 frames as with 30), and stays flat with
# SOAK_ASAN_OPTIONS=malloc_context_size=1, which however makes leak reports
# one frame deep. SOAK_ASAN_OPTIONS adds to these options.
# intercept_tls_get_addr=0: as in the tests (cmake/Sanitizers.cmake), the
# leak checker's exit walk otherwise crashes now and then under load.
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0:log_path=$report/asan:quarantine_size_mb=16${SOAK_ASAN_OPTIONS:+:$SOAK_ASAN_OPTIONS}"
# Memory that libraries of the system keep until exit: the tests' own list.
export LSAN_OPTIONS="suppressions=$here/cmake/sanitizers/lsan.supp:print_suppressions=1"
export UBSAN_OPTIONS="print_stacktrace=1:log_path=$report/ubsan"
opens_by=${SOAK_OPENS:-dialog}
launch_args=()
if [ "$opens_by" = reload ]; then
  cp "$files/sphere.stl" "$files/watched.stl"
  launch_args=("$files/watched.stl")
fi
(cd "$files" && exec "$viewer" "${launch_args[@]}") >"$report/viewer.log" 2>&1 &
viewer_pid=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Nemra' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "soak: the viewer's window did not appear" >&2; exit 1; }
xdotool windowmove "$window" 0 0 windowsize "$window" 800 600 2>/dev/null
sleep 1

alive() { kill -0 "$viewer_pid" 2>/dev/null; }

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$viewer_pid/status" 2>/dev/null; }
threads() { awk '/^Threads:/ { print $2 }' "/proc/$viewer_pid/status" 2>/dev/null; }
fd_count() { ls "/proc/$viewer_pid/fd" 2>/dev/null | wc -l; }

# Closes what is up besides the main window: a dialog left open, the
# message of a file that is not a mesh. Escape closes both.
dismiss_others() {
  local other
  for other in $(xdotool search --onlyvisible --name '^(Nemra|Open)' 2>/dev/null); do
    [ "$other" = "$window" ] && continue
    xdotool windowfocus --sync "$other" key Escape 2>/dev/null
    sleep 0.1
  done
}

# Keys go to the main window (there is no window manager to activate it).
keys() { xdotool windowfocus --sync "$window" key --clearmodifiers "$@" 2>/dev/null; }

# Opens one of the files through File > Open… and Qt's dialog: the path typed
# into its name field, then Return.
open_file() {
  local name=$1 dialog=
  keys ctrl+o
  for _ in $(seq 50); do
    dialog=$(xdotool search --onlyvisible --name '^Open' 2>/dev/null | head -1)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || return 1
  xdotool windowfocus --sync "$dialog" key ctrl+a type --delay 5 "$files/$name"
  sleep 0.1
  xdotool key Return
  opened=$((opened + 1))
  sleep 0.5
  dismiss_others
}

# Replaces the watched file with another STL mesh in one step; Reload on
# Change loads it.
replace_file() {
  local name=$1
  case $name in *.stl) ;; *) name=sphere.stl ;; esac
  cp "$files/$name" "$files/.next.stl" && mv "$files/.next.stl" "$files/watched.stl"
  opened=$((opened + 1))
  sleep 0.5
}

drag() {
  local x=$1 y=$2 dx=$3 dy=$4 mods=${5:-}
  xdotool mousemove --window "$window" "$x" "$y"
  [ -n "$mods" ] && xdotool keydown "$mods"
  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$window" $((x + dx * step / 8)) $((y + dy * step / 8))
    sleep 0.02
  done
  xdotool mouseup 1
  [ -n "$mods" ] && xdotool keyup "$mods"
}

modes=(b p w f s)
opened=0
actions=0
printf 'seconds\tvmrss_kb\tfds\tthreads\n' >"$report/samples.tsv"
start=$(date +%s)
next_sample=$start
while alive; do
  now=$(date +%s)
  elapsed=$((now - start))
  [ "$elapsed" -ge "$seconds" ] && break
  if [ "$now" -ge "$next_sample" ]; then
    printf '%d\t%s\t%s\t%s\n' "$elapsed" "$(rss_kb)" "$(fd_count)" "$(threads)" >>"$report/samples.tsv"
    # What the descriptors are, after the first minute and at the end.
    [ "$elapsed" -ge 60 ] && [ ! -e "$report/fds-60s.txt" ] &&
      ls -l "/proc/$viewer_pid/fd" >"$report/fds-60s.txt" 2>/dev/null
    next_sample=$((next_sample + sample_every))
  fi
  case $((actions % 6)) in
    0) if [ "$opens_by" = reload ]; then
         replace_file "${meshes[$((RANDOM % ${#meshes[@]}))]}"
       else
         open_file "${meshes[$((RANDOM % ${#meshes[@]}))]}"
       fi ;;
    1) keys alt+r && sleep 0.2 && xdotool key "${modes[$((RANDOM % 5))]}" ;;
    2) drag 300 300 $((RANDOM % 300 - 150)) $((RANDOM % 300 - 150)) ;;
    3) drag 300 300 0 $((RANDOM % 200 - 100)) alt ;;
    4) xdotool mousemove --window "$window" 400 300 click --repeat 3 --delay 30 $((4 + RANDOM % 2)) ;;
    5) sleep 0.3 ;;
  esac
  actions=$((actions + 1))
done

status=0
if ! alive; then
  echo "soak: the viewer died after $(($(date +%s) - start)) s" >&2
  status=1
else
  printf '%d\t%s\t%s\t%s\n' "$(($(date +%s) - start))" "$(rss_kb)" "$(fd_count)" "$(threads)" >>"$report/samples.tsv"
  copies=$(ls "$work/cache/NemraCache" | wc -l)
  ls -l "/proc/$viewer_pid/fd" >"$report/fds-end.txt" 2>/dev/null
  # Whatever dialog or message is still up goes first.
  dismiss_others
  keys ctrl+q
  for _ in $(seq 300); do alive || break; sleep 0.1; done
  if alive; then
    echo "soak: the viewer did not quit" >&2
    kill "$viewer_pid"
    status=1
  fi
  wait "$viewer_pid" 2>/dev/null
  rc=$?
  viewer_pid=
  viewer_rc=$rc
fi

# ---- Figures ----
awk -v warm=60 -v growth="$growth_kb" -F'\t' '
  NR == 1 { next }
  { n++; t[n] = $1; r[n] = $2; f[n] = $3; th[n] = $4
    if (!thmax || $4 > thmax) thmax = $4
    if (!min || $2 < min) min = $2; if ($2 > max) max = $2
    if (!fmin || $3 < fmin) fmin = $3; if ($3 > fmax) fmax = $3
    if (!base && $1 >= warm) { base = $2; fbase = $3 } }
  END {
    if (!base) { base = r[1]; fbase = f[1]; thbase = th[1] }
    if (!thbase) for (i = 1; i <= n; i++) if (t[i] >= warm) { thbase = th[i]; break }
    printf "soak: %d samples over %d s\n", n, t[n]
    printf "soak: VmRSS first %d kB, after %d s %d kB, last %d kB, min %d kB, max %d kB\n", r[1], warm, base, r[n], min, max
    printf "soak: descriptors first %d, after %d s %d, last %d, min %d, max %d\n", f[1], warm, fbase, f[n], fmin, fmax
    printf "soak: threads first %d, after %d s %d, last %d, max %d\n", th[1], warm, thbase, th[n], thmax
    bad = 0
    if (r[n] - base > growth) { print "soak: resident memory grew by " r[n] - base " kB"; bad = 1 }
    if (f[n] > fbase) print "soak: descriptors grew from " fbase " to " f[n] " (the lists below say which)"
    exit bad
  }' "$report/samples.tsv" || status=1
# Files the viewer holds open (not pipes, sockets or the toolkit's event
# descriptors): a file it opened and never closed shows here.
if [ -f "$report/fds-60s.txt" ] && [ -f "$report/fds-end.txt" ]; then
  files_then=$(grep -c -- '-> /' "$report/fds-60s.txt")
  files_end=$(grep -c -- '-> /' "$report/fds-end.txt")
  echo "soak: open files after 60 s $files_then, at the end $files_end; other descriptors added:" \
    "$(diff <(grep -v -- '-> /' "$report/fds-60s.txt" | sed 's/.*-> //' | sort) \
      <(grep -v -- '-> /' "$report/fds-end.txt" | sed 's/.*-> //' | sort) | sed -n 's/^> //p' | tr '\n' ' ')"
  if [ "$files_end" -gt "$files_then" ]; then
    echo "soak: files left open:" >&2
    diff "$report/fds-60s.txt" "$report/fds-end.txt" | grep -- '-> /' >&2
    status=1
  fi
fi
echo "soak: $actions actions, $opened opens ($opens_by), ${copies:-?} copies in the cache folder"

# The logs also hold the table of suppressions used: only errors count.
# scripts/soak-leaks.sh tells leaks the program cannot help (blocks of the
# sanitizer runtime reached from a suppressed leak, Mesa's and its generated
# code's) from the program's own, and lists them apart.
logs=()
for f in "$report"/asan.* "$report"/ubsan.*; do
  [ -f "$f" ] && grep -q 'ERROR: \|runtime error' "$f" && logs+=("$f")
done
own_reports=0
if [ ${#logs[@]} -gt 0 ]; then
  "$here/scripts/soak-leaks.sh" "${logs[@]}" || own_reports=1
fi
# LeakSanitizer ends the program with 1 when it lists leaks, those it
# cannot help too.
if [ -n "${viewer_rc:-}" ] && [ "$viewer_rc" -ne 0 ] &&
  ! { [ "$viewer_rc" -eq 1 ] && [ ${#logs[@]} -gt 0 ] && [ "$own_reports" -eq 0 ]; }; then
  echo "soak: the viewer exited with $viewer_rc" >&2
  status=1
fi
if [ "$own_reports" -ne 0 ]; then
  echo "soak: sanitizer reports of the program's own (above)" >&2
  status=1
elif grep -q 'runtime error\|ERROR: \(Address\|Leak\)Sanitizer' "$report/viewer.log"; then
  echo "soak: sanitizer reports in the viewer's output:" >&2
  grep -A20 'runtime error\|Sanitizer' "$report/viewer.log" | head -40 >&2
  status=1
else
  echo "soak: no sanitizer report of the program's own"
fi
echo "soak: samples and logs in $report"
exit $status
