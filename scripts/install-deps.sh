#!/usr/bin/env bash
# Installs, on Debian 12 as root, every package the build and the tests need, so a fresh
# machine needs nothing by hand. It asks apt only when something is missing, so calling it
# before every build costs a fraction of a second.
#
# Never installs wine32: the shipped 32-bit exe is only built here, the 64-bit one is what
# runs under Wine, and this kernel cannot run 32-bit code anyway.
set -euo pipefail

packages=(
  cmake ninja-build g++
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  googletest zlib1g-dev libstb-dev
  wine wine64
  xvfb xdotool x11-utils x11-apps
  fonts-wqy-microhei imagemagick python3-pil unzip
)

# One dpkg-query for the lot; a package that was never installed is simply absent from its
# output (it complains on stderr, which is of no interest here).
installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  grep -qx "$p ii *" <<<"$installed" || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if ((EUID != 0)); then
  echo "install-deps: missing packages: ${missing[*]}; run this script as root to install them" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
# With recommends: they bring Wine's own fonts (Tahoma, Marlett) and the X libraries it draws
# with. wine32, also recommended, has no candidate without the i386 architecture, which this
# script never enables, so apt passes over it.
apt-get install -y -q "${missing[@]}"
