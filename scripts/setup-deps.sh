#!/usr/bin/env bash
# Installs the Debian packages a build needs that are missing on this machine.
#
#   setup-deps.sh [base|fuzz|dev]
#
# base   what `make run`, `make test` and `make bench` need
# fuzz   base, and clang with its sanitizer runtimes for the fuzz targets
# dev    base, and clang-tidy for the dev preset
# Says what it installs; does nothing when everything is present.
set -euo pipefail

base=(build-essential cmake ninja-build pkg-config xz-utils patch
  libgtest-dev libgmock-dev libbenchmark-dev libeigen3-dev
  libgl-dev libglu1-mesa-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  qt6-base-dev libqt6opengl6-dev xvfb xauth xdotool clang-format
  libzip-dev unzip libexpat1-dev libisal-dev libspng-dev libtinygltf-dev nlohmann-json3-dev
  libocct-data-exchange-dev libocct-visualization-dev libtbb-dev libdraco-dev
  libcli11-dev libjpeg-dev libmeshoptimizer-dev libfast-float-dev
  librsvg2-bin scdoc dpkg-dev file lintian appstream desktop-file-utils shared-mime-info)
# The sanitizer runtimes of the clang this machine has (14 on Debian 12).
clang_major=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
fuzz=(clang "libclang-rt-${clang_major:-14}-dev")
dev=(clang-tidy)

wanted=("${base[@]}")
case "${1:-base}" in
  base) ;;
  fuzz) wanted+=("${fuzz[@]}") ;;
  dev) wanted+=("${dev[@]}") ;;
  *) echo "setup-deps: unknown set '$1'" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install packages" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq

# Packages this machine's lists do not know (another release names them
# otherwise): said by name, with what the lists have of the same stem.
unknown=()
for p in "${missing[@]}"; do
  apt-cache show --no-all-versions "$p" >/dev/null 2>&1 || unknown+=("$p")
done
if [ ${#unknown[@]} -gt 0 ]; then
  echo "setup: this machine's package lists have none of: ${unknown[*]}" >&2
  for p in "${unknown[@]}"; do
    stem=${p%%[0-9]*}
    near=$(apt-cache pkgnames "$stem" 2>/dev/null | sort | head -n 5 | tr '\n' ' ')
    echo "setup:   $p${near:+ (the lists have: $near)}" >&2
  done
  echo "setup: install their equivalents, or run apt-get update if the lists are old" >&2
  exit 1
fi

echo "setup: installing Debian packages: ${missing[*]}"
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
