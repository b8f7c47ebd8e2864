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
grep -q '^MimeType=.*application/vnd.ply;application/vnd.off;' "$desktop" || fail "desktop entry lacks PLY and OFF"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi

# Every type the desktop entry names is defined once: by the system's MIME
# database, or else by the package installed beside the viewer, which
# defines nothing the system already does.
package=$prefix/share/mime/packages/nemra-mime.xml
types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' ')
[ -n "$types" ] || fail "desktop entry names no types"
for type in $types; do
  if [ -e "/usr/share/mime/$type.xml" ]; then
    { [ -e "$package" ] && grep -q "type=\"$type\"" "$package"; } &&
      fail "$type is defined by the package though the system defines it"
  else
    [ -e "$package" ] && grep -q "type=\"$type\"" "$package" || fail "$type is defined nowhere"
  fi
done
if [ -e "$package" ] && command -v xmllint >/dev/null; then xmllint --noout "$package"; fi
grep -q '^Comment=.*3MF' "$desktop" || fail "desktop entry's comment leaves out 3MF"

# The install brought the prefix's caches up to date where their tools are
# present: a .ply has its type at once, the entry is listed for it.
if command -v update-mime-database >/dev/null; then
  grep -q '^50:application/vnd.ply:\*.ply' "$prefix/share/mime/globs2" ||
    fail "the prefix's MIME database gives .ply no type"
fi
if command -v update-desktop-database >/dev/null; then
  grep -q '^application/vnd.ply=.*nemra.desktop' "$prefix/share/applications/mimeinfo.cache" ||
    fail "the prefix's desktop database does not list nemra for PLY"
fi
if command -v gtk-update-icon-cache >/dev/null; then
  [ -s "$prefix/share/icons/hicolor/icon-theme.cache" ] || fail "the prefix's icon cache was not made"
fi

# The thumbnailer, as a file manager runs it: %i input, %o output, %s size,
# with the installed programs first on the PATH.
thumbnailer=$prefix/share/thumbnailers/nemra.thumbnailer
[ "$(sed -n 's/^MimeType=//p' "$thumbnailer")" = "$(sed -n 's/^MimeType=//p' "$desktop")" ] ||
  fail "the thumbnailer's types are not the desktop entry's"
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
