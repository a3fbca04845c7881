#!/usr/bin/env bash
# Builds the three configurations (native, the shipped 32-bit exe, the 64-bit exe that runs
# under Wine) and runs every test of all three in one ctest run with one summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
for preset in native windows-x86 windows-x64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
# One test tree over the three build folders, so ctest's closing summary counts them all.
printf 'subdirs("native" "windows-x86" "windows-x64")\n' >build/CTestTestfile.cmake
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
