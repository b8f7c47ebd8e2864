#!/usr/bin/env bash
# Starts the viewer that `make run` built:
#
#   run-viewer.sh VIEWER [FILE]
#
# With a display the viewer runs until you quit it, showing the built-in cube
# and then FILE when one is given. Without one ($DISPLAY and $WAYLAND_DISPLAY
# unset, or CI=true) it runs on a virtual X server (Xvfb), saves a screenshot
# of its window beside the program, says where, and exits.
set -euo pipefail

viewer=$1
file=${2:-}
args=()
if [ -n "$file" ]; then
  # A name starting with "-" would be taken for an option.
  case "$file" in -*) file="./$file" ;; esac
  args+=("$file")
fi

headless=false
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=true
fi
case "${CI:-}" in true | 1 | yes) headless=true ;; esac

if [ "$headless" = false ]; then
  exec "$viewer" "${args[@]}"
fi

shot="$(cd "$(dirname "$viewer")" && pwd)/nemra-window.png"
rm -f "$shot"
# Qt wants a private runtime folder; this run's own goes with it.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display here; the viewer runs on a virtual X server (Xvfb)"
else
  echo "run: CI is set; the viewer runs on a virtual X server (Xvfb), not on the display"
fi
XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb timeout 120 \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$viewer" --screenshot "$shot" "${args[@]}"
echo "run: the viewer's window is in $shot"
