#!/usr/bin/env bash
# Obtains vcglib from Debian's meshlab source package, verifies the upstream
# tarball, unpacks only its vcglib/ folder and applies the project's patches.
# The source package is asked of apt (apt-get source); where the machine's
# lists do not hold that version (another Debian or Ubuntu release), the same
# tarball is fetched by name from the pool of the Debian archive the
# machine's apt configuration names, and verified by the same checksum.
# NEMRA_VCGLIB_SKIP_APT_SOURCE=1 goes straight to the pool (to try that road).
#
#   fetch-vcglib.sh DEPS_DIR [SOURCE_TREE]
#
# DEPS_DIR     folder under the build tree that holds the download and the trees
# SOURCE_TREE  an existing vcglib checkout to use instead of the download
#
# Prints the path of the patched tree on its last line. The patched tree is
# named after a hash of the patch set, so changing a patch makes a new tree
# and never disturbs a build that uses the old one. A second run downloads
# nothing.
set -euo pipefail

deps=$(mkdir -p "$1" && cd "$1" && pwd)
source_tree=${2:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
patch_dir="$here/../patches/vcglib"

version='2020.09+dfsg1-2'
tarball='meshlab_2020.09+dfsg1.orig.tar.xz'
sha256='d6715352ff65caffdec0292858d4263eb0c3cbbf3b1e5c2e2bab218e3f234630'

log() { printf 'vcglib: %s\n' "$*" >&2; }

download() {
  local dl="$deps/download"
  mkdir -p "$dl"
  if [ -f "$dl/$tarball" ] && echo "$sha256  $dl/$tarball" | sha256sum -c --status; then
    return
  fi
  log "fetching Debian source package meshlab=$version"
  local conf
  conf=$(mktemp -d)
  trap 'rm -rf "$conf"' RETURN
  mkdir -p "$conf/sources.list.d" "$conf/lists/partial" "$conf/cache/archives/partial"
  : >"$conf/sources.list"
  # deb-src entries derived from the machine's own deb entries, in a private
  # configuration: the machine's apt set-up is left as it is.
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$conf/sources.list"
  fi
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$conf/sources.list.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -E 's/^Types:.*$/Types: deb-src/' "$f" >"$conf/sources.list.d/$(basename "$f")"
  done
  local opts=(-o "Dir::Etc::SourceList=$conf/sources.list"
    -o "Dir::Etc::SourceParts=$conf/sources.list.d"
    -o "Dir::State::Lists=$conf/lists"
    -o "Dir::Cache=$conf/cache"
    -o "APT::Sandbox::User=root"
    -o "Debug::NoLocking=1")
  local fetched=false
  if [ "${NEMRA_VCGLIB_SKIP_APT_SOURCE:-0}" != 1 ] && apt-get "${opts[@]}" -qq update >&2 &&
    (cd "$dl" && apt-get "${opts[@]}" -qq source --download-only "meshlab=$version" >&2); then
    fetched=true
  fi
  if [ "$fetched" = false ]; then
    from_pool "$dl"
  fi
  if ! echo "$sha256  $dl/$tarball" | sha256sum -c --status; then
    log "checksum mismatch for $tarball"
    rm -f "$dl/$tarball"
    exit 1
  fi
  rm -f "$dl"/meshlab_*.dsc "$dl"/meshlab_*.debian.tar.*
}

# The Debian archive's address as this machine's apt configuration has it
# (a mirror of the archive, not of its security updates), else nothing.
debian_archive() {
  local uri
  for uri in $( { apt-get indextargets --format '$(URI)' 2>/dev/null || true; } |
    sed -n 's|^\(.*/debian\)/dists/.*|\1|p' | sort -u); do
    echo "$uri"
    return
  done
}

# The upstream tarball from the archive's pool, by name, through apt's own
# downloader, which checks the checksum before keeping it.
from_pool() {
  local dl=$1 archive
  archive=$(debian_archive)
  if [ -z "$archive" ]; then
    log "meshlab=$version is not in this machine's lists, and its apt configuration names no"
    log "Debian archive to fetch $tarball from; give a vcglib checkout with -DNEMRA_VCGLIB_DIR"
    exit 1
  fi
  log "fetching $tarball from the pool of $archive"
  /usr/lib/apt/apt-helper -qq download-file "$archive/pool/main/m/meshlab/$tarball" \
    "$dl/$tarball" "SHA256:$sha256" >&2 || {
    log "could not fetch $tarball from $archive"
    rm -f "$dl/$tarball"
    exit 1
  }
}

pristine="$deps/vcglib-pristine"
if [ -n "$source_tree" ]; then
  pristine=$(cd "$source_tree" && pwd)
  [ -d "$pristine/vcg" ] || { log "$source_tree holds no vcg/ folder"; exit 1; }
elif [ ! -f "$pristine/.complete" ]; then
  download
  log "unpacking vcglib/"
  rm -rf "$pristine" "$pristine.tmp"
  mkdir -p "$pristine.tmp"
  tar -xJf "$deps/download/$tarball" -C "$pristine.tmp" --wildcards '*/vcglib/*'
  mv "$pristine.tmp"/*/vcglib "$pristine"
  rm -rf "$pristine.tmp"
  touch "$pristine/.complete"
fi

patches=()
if [ -d "$patch_dir" ]; then
  while IFS= read -r p; do patches+=("$p"); done < <(find "$patch_dir" -maxdepth 1 -name '*.patch' | sort)
fi
key=$( { echo "$pristine"; for p in "${patches[@]}"; do basename "$p"; cat "$p"; done; } | sha256sum | cut -c1-12)
tree="$deps/vcglib-$key"
if [ ! -f "$tree/.complete" ]; then
  rm -rf "$tree" "$tree.tmp"
  mkdir -p "$tree.tmp"
  cp -a "$pristine/vcg" "$pristine/wrap" "$tree.tmp/"
  for p in "${patches[@]}"; do
    log "applying $(basename "$p")"
    # --binary keeps the CRLF line ends some library files have.
    patch -s -d "$tree.tmp" -p1 --binary --no-backup-if-mismatch <"$p" >&2 || { log "patch $(basename "$p") does not apply"; exit 1; }
  done
  touch "$tree.tmp/.complete"
  mv "$tree.tmp" "$tree"
  # Trees of earlier patch sets are of no more use to this build folder.
  for old in "$deps"/vcglib-*; do
    case $old in "$tree" | "$deps/vcglib-pristine" | *.tmp) ;; *) rm -rf "$old" ;; esac
  done
fi
echo "$tree"
