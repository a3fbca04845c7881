#!/usr/bin/env bash
# Builds the program and runs it under Wine: on the current display when there is one,
# otherwise on a private Xvfb, where it saves a screenshot and prints its path.
# (On Windows there is nothing to do but start Tarnoviq.exe.)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
for preset in windows-x86 windows-x64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target switcher
done
echo "shipped 32-bit exe: build/windows-x86/Tarnoviq.exe"
build=build/windows-x64
exe=$build/Tarnoviq.exe
# shellcheck source=tests/harness/wine-env.sh
source tests/harness/wine-env.sh "$build"
if [[ -n ${DISPLAY:-} ]]; then
  mkdir -p "$HARNESS_LOG_DIR"
  _harness_make_prefix
  exec "$WINE" "$exe"
fi
source tests/harness/e2e-lib.sh
e2e_init "$build"
e2e_start "$exe"
wid=$(e2e_wait_window "Tarnoviq还原界面" 60)
sleep 1
shot="$PWD/$build/screenshot.png"
read -r x y w h < <(e2e_geometry "$wid")
e2e_screenshot "$E2E_OUT/screen.png"
convert "$E2E_OUT/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$shot"
echo "The window ran on a virtual display; screenshot: $shot"
