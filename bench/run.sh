#!/usr/bin/env bash
# The benchmark: builds the tool, its repaint-counting twin and the bare Win32 floor, starts a
# Wine + Xvfb harness of its own (the tests' harness is not disturbed), and prints one table of
# medians and ratios to the floor. Not part of the test run; about nine minutes.
#
#   bash bench/run.sh [RUNS]     RUNS: runs per figure, at least 10 (default 10)
#
# Builds in build/bench/{x64,x86}; the raw figures and pictures go to build/bench/out.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-10}

# With the benchmark's own packages: its screen watcher is built against Xlib and XTEST.
bash scripts/install-deps.sh --bench

x64=build/bench/x64 x86=build/bench/x86 out=build/bench/out
mkdir -p "$out"
# The same settings as the windows-x64 and windows-x86 presets, in folders of their own.
cmake -S . -B "$x64" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$x64" --target switcher bench_probe bench_floor
cmake -S . -B "$x86" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$x86" --target switcher
cc -O2 -Wall -o build/bench/xwatch bench/xwatch.c -lX11 -lXtst

# shellcheck source=../tests/harness/wine-env.sh
# The harness's functions are not written for `set -e`; called in a || list they run without it.
source tests/harness/wine-env.sh "$x64" || exit 1
harness_up || { echo "bench: could not start the Wine harness" >&2; exit 1; }
trap 'harness_down || true' EXIT

# The tool's button needs an install folder with a Game folder in the registry's 32-bit view;
# without one it would show the empty-path box instead of its closing box.
install=$root/$out/install
mkdir -p "$install/Game"
LC_ALL=C.UTF-8 "$WINE" reg add 'HKLM\Software\Tencent\LOL' /v InstallPath /t REG_SZ \
  /d "Z:${install//\//\\}" /f /reg:32 </dev/null >/dev/null 2>&1

/usr/bin/python3 bench/measure.py --runs "$runs" --out "$out" --xwatch build/bench/xwatch \
  --tool "$x64/Tarnoviq.exe" --probe "$x64/bench_probe.exe" --floor "$x64/bench_floor.exe" \
  --shipped "$x86/Tarnoviq.exe"
