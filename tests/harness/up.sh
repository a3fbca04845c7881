#!/usr/bin/env bash
# ctest's wine_up fixture: makes the build folder's Wine prefix if needed and starts the Xvfb
# and the persistent wineserver that the Wine tests share.
#   up.sh BUILD_DIR
set -u
(($# == 1)) || { echo "usage: up.sh BUILD_DIR" >&2; exit 2; }
# shellcheck source=tests/harness/wine-env.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh" "$1" || exit 1
harness_up || exit 1
echo "wine harness up: DISPLAY=$DISPLAY, WINEPREFIX=$WINEPREFIX"
