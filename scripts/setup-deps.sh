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
  qt6-base-dev libqt6opengl6-dev xvfb xauth xdotool clang-format lib3mf-dev
  libzip-dev libexpat1-dev libisal-dev
  libcli11-dev libjpeg-dev
  librsvg2-bin scdoc dpkg-dev file lintian appstream desktop-file-utils shared-mime-info)
fuzz=(clang libclang-rt-14-dev)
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

echo "setup: installing Debian packages: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install packages" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
