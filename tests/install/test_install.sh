#!/usr/bin/env bash
# test_install.sh BUILD_DIR SAMPLE.stl HAS_VIEWER(0|1)
set -euo pipefail
build=$1
sample=$2
has_viewer=${3:-0}
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/nemra-cli share/applications/nemra.desktop \
         share/icons/hicolor/scalable/apps/nemra.svg share/thumbnailers/nemra.thumbnailer; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done
[ -x "$prefix/bin/nemra-cli" ] || fail "nemra-cli is not executable"
if [ "$has_viewer" = 1 ]; then
  [ -x "$prefix/bin/nemra" ] || fail "the viewer was not installed"
fi

desktop=$prefix/share/applications/nemra.desktop
grep -qx 'Exec=nemra %F' "$desktop" || fail "desktop entry does not open files as nemra %F"
grep -q '^MimeType=.*model/stl;' "$desktop" || fail "desktop entry lacks model/stl"
grep -q '^MimeType=.*model/obj;' "$desktop" || fail "desktop entry lacks model/obj"
grep -q '^MimeType=.*model/x-ply;model/x-off;' "$desktop" || fail "desktop entry lacks PLY and OFF"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi

# The MIME definition is there exactly when the system has none of its own.
if [ -e /usr/share/mime/model/stl.xml ] && [ -e /usr/share/mime/model/obj.xml ]; then
  [ ! -e "$prefix/share/mime/packages/nemra-mime.xml" ] || fail "MIME definition installed though the system has one"
else
  [ -e "$prefix/share/mime/packages/nemra-mime.xml" ] || fail "MIME definition missing"
fi
if [ -e /usr/share/mime/model/x-ply.xml ] && [ -e /usr/share/mime/model/x-off.xml ]; then
  [ ! -e "$prefix/share/mime/packages/nemra-mime-ply-off.xml" ] || fail "PLY and OFF MIME definition installed though the system has one"
else
  [ -e "$prefix/share/mime/packages/nemra-mime-ply-off.xml" ] || fail "PLY and OFF MIME definition missing"
fi

# The thumbnailer, as a file manager runs it: %i input, %o output, %s size,
# with the installed programs first on the PATH.
thumbnailer=$prefix/share/thumbnailers/nemra.thumbnailer
grep -q '^MimeType=model/stl;model/obj;model/x-ply;model/x-off;' "$thumbnailer" || fail "thumbnailer MIME types"
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
cp "$sample" "$work/in put.stl"
cmd=${exec_line//%i/\'$work/in put.stl\'}
cmd=${cmd//%o/\'$work/thumb.png\'}
cmd=${cmd//%s/128}
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY PATH="$prefix/bin:$PATH" bash -c "$cmd") ||
  fail "thumbnailer command failed: $cmd"
head -c 8 "$work/thumb.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || fail "thumbnail is not a PNG"
# PNG width and height, big-endian at bytes 16 and 20.
size=$(od -An -j16 -N8 -tu1 "$work/thumb.png" | awk '{print $3*256+$4 "x" $7*256+$8}')
[ "$size" = "128x128" ] || fail "thumbnail is $size, not 128x128"
echo "install test passed"
