#!/usr/bin/env bash
# Installs, on Debian 12 as root, every package the build and the tests need, so a fresh
# machine needs nothing by hand, and sets up the emulated 32-bit Wine that runs the shipped
# exe in the tests. It asks apt only when something is missing, so calling it before every
# build costs a fraction of a second. This is the one place that calls apt.
#
#   install-deps.sh           the build's and the tests' packages, and the 32-bit Wine tree
#   install-deps.sh --bench   the same, and the benchmark's packages (bench/run.sh)
#
#   SWITCHER_APT_WAIT   seconds to wait for another apt or dpkg to finish (default 300)
#
# Never installs wine32: this kernel runs no 32-bit code, and a system-wide wine32 would make
# Debian's `wine` pick a loader that cannot start here. The shipped 32-bit exe runs instead
# under a private 32-bit Wine carried by qemu's user-mode emulator, in build/wine-i686: the
# packages are fetched with an apt configuration of its own and unpacked there, never
# installed, so the system's dpkg state and its `wine` command stay as they were.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  cmake ninja-build g++
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  googletest zlib1g-dev libstb-dev
  wine wine64
  xvfb xdotool x11-utils x11-apps
  fonts-wqy-microhei imagemagick python3-pil unzip
)
# What bench/run.sh needs on top: its screen watcher is built against Xlib and XTEST.
bench_packages=(libx11-dev libxtst-dev)

case ${1:-} in
  '') ;;
  --bench) packages+=("${bench_packages[@]}") ;;
  *) echo "usage: install-deps.sh [--bench]" >&2; exit 2 ;;
esac

# ---- waiting for apt ------------------------------------------------------------------------
# A machine that has just started may still be running apt itself. apt takes POSIX locks on
# these files and gives up at once when one is held, so wait, within a bound, until nobody
# holds them.
apt_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
apt_deadline=$((SECONDS + ${SWITCHER_APT_WAIT:-300}))

# Prints "PID NAME" of a process holding one of the locks; false when none is held.
apt_lock_holder() {
  local file inodes=() pid
  for file in "${apt_locks[@]}"; do
    [[ -e $file ]] && inodes+=("$(stat -c %i "$file")")
  done
  ((${#inodes[@]})) || return 1
  # /proc/locks: "N: POSIX ADVISORY WRITE PID MAJ:MIN:INODE START END"; a line with "->"
  # is a process waiting for a lock, not holding one.
  pid=$(awk -v inodes=" ${inodes[*]} " '$2 != "->" {
          n = split($6, dev, ":"); if (index(inodes, " " dev[n] " ")) { print $5; exit } }' /proc/locks)
  [[ -n $pid ]] || return 1
  echo "$pid $(cat "/proc/$pid/comm" 2>/dev/null || echo '?')"
}

apt_wait_turn() {
  local holder said=0
  while holder=$(apt_lock_holder); do
    if ((SECONDS >= apt_deadline)); then
      echo "install-deps: apt is still busy (${holder#* }, pid ${holder%% *}) after ${SWITCHER_APT_WAIT:-300} s; giving up" >&2
      return 1
    fi
    if ((!said)); then
      echo "install-deps: apt is busy (${holder#* }, pid ${holder%% *}); waiting up to $((apt_deadline - SECONDS)) s for it to finish" >&2
      said=1
    fi
    sleep 2
  done
  ((said)) && echo "install-deps: apt is free again; going on" >&2
  return 0
}

# apt-get on the system, in its turn. Another apt can still slip in between the check and
# the start: then apt fails on the lock, and this waits again.
system_apt_get() {
  local err rc
  err=$(mktemp)
  while :; do
    apt_wait_turn || { rm -f "$err"; return 1; }
    rc=0
    apt-get -o DPkg::Lock::Timeout=$((apt_deadline > SECONDS ? apt_deadline - SECONDS : 0)) "$@" 2>"$err" || rc=$?
    cat "$err" >&2
    if ((rc != 0)) && grep -q 'Could not get lock\|Unable to acquire the dpkg frontend lock' "$err" &&
      ((SECONDS < apt_deadline)); then
      continue
    fi
    rm -f "$err"
    return "$rc"
  done
}

# ---- the system's packages ------------------------------------------------------------------
# One dpkg-query for the lot; a package that was never installed is simply absent from its
# output (it complains on stderr, which is of no interest here).
installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  grep -qx "$p ii *" <<<"$installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  if ((EUID != 0)); then
    echo "install-deps: missing packages: ${missing[*]}; run this script as root to install them" >&2
    exit 1
  fi
  echo "install-deps: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  system_apt_get update -q
  # With recommends: they bring Wine's own fonts (Tahoma, Marlett) and the X libraries it
  # draws with. wine32, also recommended, has no candidate without the i386 architecture,
  # which this script never enables on the system, so apt passes over it.
  system_apt_get install -y -q "${missing[@]}"
fi

# ---- the emulated 32-bit Wine ---------------------------------------------------------------
# build/wine-i686 holds:
#   root/     Debian's wine32 and its i386 libraries, unpacked (merged /usr, as Debian 12 is)
#   qemu/     qemu-i386 from Debian 13's qemu-user, static; Debian 12's takes about 70 s to
#             start Wine's 32-bit loader, Debian 13's about a second
#   loader/   a copy of the system's wine64, and beside it `wine`, the script through which
#             Wine starts every 32-bit process: the 32-bit loader under qemu-i386. Wine looks
#             for that script in the folder of the running wine64, hence the copy.
# The harness's i686 flavour (tests/harness/wine-env.sh) runs its prefix through loader/.
tree=$repo/build/wine-i686
wine_version=$(dpkg-query -W -f='${Version}' wine64)
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
# Whatever changes here makes the tree anew: the system's Wine (the 32-bit half must be the
# same version), the place (scripts hold absolute paths) and this recipe.
tree_key="recipe 2; wine64 $wine_version; $codename i386; qemu-user from trixie; at $tree"
if [[ -f $tree/ready && $(<"$tree/ready") == "$tree_key" ]]; then
  exit 0
fi

echo "install-deps: setting up the emulated 32-bit Wine in $tree (a few hundred MB, once)" >&2
work=$tree.new
rm -rf "$work" "$tree"
mkdir -p "$work"/apt/{state/lists/partial,cache/archives/partial,etc/parts,etc/sources,etc/preferences}

mirror=http://deb.debian.org
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
{
  for suite in "$codename" "$codename-updates"; do
    echo "deb [arch=amd64,i386 signed-by=$keyring] $mirror/debian $suite main"
  done
  echo "deb [arch=amd64,i386 signed-by=$keyring] $mirror/debian-security $codename-security main"
  # Only qemu-user is taken from here, by name.
  [[ $codename == trixie ]] || echo "deb [arch=amd64 signed-by=$keyring] $mirror/debian trixie main"
} >"$work/apt/etc/sources.list"
# Its own lists, status (empty: nothing counts as installed), cache and locks; nothing of the
# system's apt state is read or written.
cat >"$work/apt/apt.conf" <<EOF
Dir::State "$work/apt/state";
Dir::State::status "$work/apt/status";
Dir::Cache "$work/apt/cache";
Dir::Etc::SourceList "$work/apt/etc/sources.list";
Dir::Etc::SourceParts "$work/apt/etc/sources";
Dir::Etc::Parts "$work/apt/etc/parts";
Dir::Etc::Preferences "$work/apt/etc/preferences.main";
Dir::Etc::PreferencesParts "$work/apt/etc/preferences";
APT::Architecture "amd64";
APT::Architectures { "amd64"; "i386"; };
APT::Default-Release "$codename";
APT::Install-Recommends "false";
APT::Sandbox::User "root";
Acquire::Languages "none";
EOF
: >"$work/apt/status"
private_apt_get() { APT_CONFIG=$work/apt/apt.conf apt-get -q "$@"; }

private_apt_get update >/dev/null
# The X libraries Wine's display driver loads when they are there (its packages only
# recommend them): the 64-bit side has them, so the 32-bit side draws the same way.
private_apt_get install -y --download-only "wine32:i386=$wine_version" \
  libxrender1:i386 libxcomposite1:i386 libxcursor1:i386 libxfixes3:i386 libxi6:i386 \
  libxinerama1:i386 libxrandr2:i386 libxxf86vm1:i386 >/dev/null
(cd "$work/apt/cache/archives" && private_apt_get download qemu-user/trixie >/dev/null)

mkdir -p "$work/root/usr/lib" "$work/root/usr/bin" "$work/root/usr/sbin" "$work/qemu"
for d in lib bin sbin; do ln -s "usr/$d" "$work/root/$d"; done
for deb in "$work"/apt/cache/archives/*_i386.deb; do
  dpkg-deb --fsys-tarfile "$deb" | tar -x --keep-directory-symlink -C "$work/root"
done
dpkg-deb --fsys-tarfile "$work"/apt/cache/archives/qemu-user_*_amd64.deb | tar -x -C "$work/qemu" ./usr/bin/qemu-i386
# The host's fonts and fontconfig (qemu's -L falls back to the host's files for what the root
# lacks); documentation is of no use here.
rm -rf "$work"/root/usr/share/{fonts,doc,man,locale,lintian} "$work/root/etc/fonts"
# Debian's user32 links zlib; libwine's post-install step puts a builtin-marked zlib1.dll in
# each architecture's folder. The 64-bit libwine made the i386 one too, so take that.
cp /usr/lib/x86_64-linux-gnu/wine/i386-windows/zlib1.dll "$work/root/usr/lib/i386-linux-gnu/wine/i386-windows/"

mkdir -p "$work/loader/usr/lib/wine"
cp /usr/lib/wine/wine64 "$work/loader/usr/lib/wine/wine64"
ln -s /usr/lib/wine/wineserver64 "$work/loader/usr/lib/wine/wineserver64"
ln -s /usr/lib/x86_64-linux-gnu "$work/loader/usr/lib/x86_64-linux-gnu"
ln -s /usr/share "$work/loader/usr/share"
# WINELOADERNOEXEC keeps the 32-bit loader from starting itself again through the kernel,
# which cannot run it.
{
  echo '#!/bin/bash'
  echo "# Wine's 32-bit loader, emulated: Wine runs this for every 32-bit process."
  printf 'WINELOADERNOEXEC=1 exec %q -L %q %q "$@"\n' \
    "$tree/qemu/usr/bin/qemu-i386" "$tree/root" "$tree/root/usr/lib/wine/wine"
} >"$work/loader/usr/lib/wine/wine"
chmod +x "$work/loader/usr/lib/wine/wine"
# A 32-bit process starts a 64-bit one through the wine64 in its own folder.
ln -sfn "$tree/loader/usr/lib/wine/wine64" "$work/root/usr/lib/wine/wine64"

rm -rf "$work/apt"
echo "$tree_key" >"$work/ready"
mv "$work" "$tree"
echo "install-deps: emulated 32-bit Wine ready ($(du -sh "$tree" | cut -f1))" >&2
