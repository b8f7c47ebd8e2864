#!/usr/bin/env bash
# test_package.sh BUILD_DIR SAMPLE.stl
#
# Makes the Debian package of the build (CPack, as `make package` does, from
# this build's own programs), checks its fields and file list, unpacks it
# into a scratch root (dpkg -x) and runs both programs from there on a file;
# lintian, appstreamcli and desktop-file-validate look it over when present.
set -euo pipefail
build=$1
sample=$2
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v dpkg-deb >/dev/null || { echo "SKIP: dpkg-deb is missing: no package is made"; exit 0; }
# gzip: the sanitizer build's programs are large, and xz slow on them.
cpack --config "$build/CPackConfig.cmake" -B "$work/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/nemra_*_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no nemra_VERSION_ARCH.deb was made"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Its fields: named as Debian names a package, its dependencies the shared
# libraries the programs link (found by dpkg-shlibdeps).
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = nemra ] || fail "the package is not named nemra"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
[ "$(field Section)" = graphics ] || fail "section $(field Section)"
depends=$(field Depends)
for lib in libc6 libstdc++6 libzip4 libexpat1 libisal2 libspng0 libqt6widgets6 libqt6gui6 libegl1; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

# Its file list.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
expected=(
  /usr/bin/nemra /usr/bin/nemra-cli /usr/libexec/nemra/nemra-tessellate
  /usr/share/applications/nemra.desktop
  /usr/share/thumbnailers/nemra.thumbnailer
  /usr/share/metainfo/io.github.nemra.Nemra.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/nemra.svg
  /usr/share/icons/hicolor/48x48/apps/nemra.png /usr/share/icons/hicolor/64x64/apps/nemra.png
  /usr/share/icons/hicolor/128x128/apps/nemra.png /usr/share/icons/hicolor/256x256/apps/nemra.png
  /usr/share/man/man1/nemra.1.gz /usr/share/man/man1/nemra-cli.1.gz
  /usr/share/doc/nemra/copyright /usr/share/doc/nemra/changelog.gz
  /usr/share/bash-completion/completions/nemra /usr/share/bash-completion/completions/nemra-cli
  /usr/share/zsh/vendor-completions/_nemra /usr/share/zsh/vendor-completions/_nemra-cli
  /usr/share/fish/vendor_completions.d/nemra.fish /usr/share/fish/vendor_completions.d/nemra-cli.fish
)
for f in "${expected[@]}"; do
  grep -qx "$f" "$work/files" || fail "the package lacks $f"
done
# The CAD reader's helper is the programs' own, not a command of its own.
! grep -qx /usr/bin/nemra-tessellate "$work/files" || fail "nemra-tessellate is in /usr/bin"
# The MIME package goes in exactly when the build machine lacks a type.
if [ ! -e /usr/share/mime/application/vnd.ply.xml ]; then
  grep -qx /usr/share/mime/packages/nemra-mime.xml "$work/files" || fail "the package lacks its MIME package"
fi
# Nothing outside /usr, and no cache of this build machine's (dpkg's
# triggers make those where the package is installed).
grep -v '^/usr/' "$work/files" | grep -vx '/' && fail "the package holds files outside /usr"
grep -E 'mime\.cache|mimeinfo\.cache|icon-theme\.cache|/mime/(globs|magic|types)' "$work/files" &&
  fail "the package holds a cache of the build machine's"

# Each PNG icon is of the size its folder names.
root=$work/root
dpkg -x "$deb" "$root"
for size in 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/nemra.png
  got=$(od -An -j16 -N8 -tu1 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done
zcat "$root/usr/share/man/man1/nemra-cli.1.gz" | grep -q '^\.TH "nemra-cli" "1"' || fail "nemra-cli.1 is not roff"
zcat "$root/usr/share/man/man1/nemra.1.gz" | grep -q '^\.TH "nemra" "1"' || fail "nemra.1 is not roff"

# Every option each command's help names is in the man page and in each
# shell's completion (all are written from the same tables).
cli=$root/usr/bin/nemra-cli
man_text=$(zcat "$root/usr/share/man/man1/nemra-cli.1.gz")
for command in "" render convert info; do
  # shellcheck disable=SC2086
  for option in $("$cli" $command --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "\\fB$option\\fR" <<<"$man_text" || fail "nemra-cli.1 lacks $option"
    for f in bash-completion/completions/nemra-cli zsh/vendor-completions/_nemra-cli \
             fish/vendor_completions.d/nemra-cli.fish; do
      if [[ $f == fish/* ]]; then want="-l ${option#--}"; else want=$option; fi
      grep -q -- "$want" "$root/usr/share/$f" || fail "$f lacks $option"
    done
  done
done
for option in $("$root/usr/bin/nemra" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  zcat "$root/usr/share/man/man1/nemra.1.gz" | grep -qF -- "\\fB$option\\fR" || fail "nemra.1 lacks $option"
  grep -q -- "$option" "$root/usr/share/bash-completion/completions/nemra" || fail "nemra's bash completion lacks $option"
done
# The bash completion, as bash runs it: commands, then a command's options
# and an option's values.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _nemra_cli; echo "${COMPREPLY[*]}"' \
    _ "$root/usr/share/bash-completion/completions/nemra-cli" "$@"
}
[ "$(complete_words nemra-cli "")" = "render convert info" ] || fail "bash completes no commands"
[ "$(complete_words nemra-cli render part.stl --mode s)" = "smooth" ] || fail "bash completes no --mode values"
[[ " $(complete_words nemra-cli convert --) " == *" --ascii "* ]] || fail "bash completes no convert options"
for shell in zsh fish; do
  if command -v $shell >/dev/null; then
    for f in "$root"/usr/share/zsh/vendor-completions/_nemra* "$root"/usr/share/fish/vendor_completions.d/*.fish; do
      case $f in *.fish) [ $shell = fish ] || continue ;; *) [ $shell = zsh ] || continue ;; esac
      $shell -n "$f" || fail "$shell does not read $f"
    done
  else
    echo "SKIP: $shell is missing: its completions are not read"
  fi
done

# Both programs, run from the scratch root on a file.
cp "$sample" "$work/part.stl"
"$root/usr/bin/nemra-cli" render "$work/part.stl" "$work/cli.png" --size 64x48 ||
  fail "the packaged nemra-cli did not render"
head -c 8 "$work/cli.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || fail "nemra-cli's picture is not a PNG"
"$root/usr/bin/nemra-cli" info "$work/part.stl" --json | grep -q '"loaded": *true' ||
  fail "the packaged nemra-cli did not read the file"
"$root/usr/bin/nemra" --version | grep -q "^nemra $(field Version)\$" || fail "nemra --version is not the package's"
if command -v Xvfb >/dev/null; then
  # A display of its own, its number chosen by the server (no race with
  # other tests for a free one).
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  mkdir -m 700 "$work/runtime"
  # In a sanitizer build the X client libraries' leaks at exit come from
  # modules already unloaded, which no suppression can name: the app tests
  # run the program so too.
  DISPLAY=:$(head -n 1 "$work/display") XDG_RUNTIME_DIR=$work/runtime XDG_CACHE_HOME=$work/cache \
    XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
    "$root/usr/bin/nemra" --screenshot "$work/window.png" "$work/part.stl" ||
    fail "the packaged viewer did not run"
  head -c 8 "$work/window.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' ||
    fail "the packaged viewer's screenshot is not a PNG"
  [ -e "$work/cache/NemraCache/1.stl" ] || fail "the packaged viewer did not open the file"
else
  echo "SKIP: Xvfb is missing: the packaged viewer is not run"
fi

# The tools a distribution checks a package with.
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.nemra.Nemra.metainfo.xml" ||
    fail "appstreamcli does not accept the metainfo"
else
  echo "SKIP: appstreamcli is missing (Debian's appstream): the metainfo is not validated"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/nemra.desktop" || fail "desktop-file-validate"
else
  echo "SKIP: desktop-file-validate is missing (desktop-file-utils)"
fi
if command -v lintian >/dev/null; then
  # Errors fail the test; warnings are shown.
  lintian --fail-on error "$deb" || fail "lintian reports errors"
else
  echo "SKIP: lintian is missing: the package is not looked over"
fi
echo "package test passed"
