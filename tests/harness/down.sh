#!/usr/bin/env bash
# ctest's wine_down fixture: stops the wineserver (and every Wine process of the build
# folder's prefix) and the Xvfb that up.sh started. Runs after the tests whether they passed
# or not.
#   down.sh BUILD_DIR
set -u
(($# == 1)) || { echo "usage: down.sh BUILD_DIR" >&2; exit 2; }
# shellcheck source=tests/harness/wine-env.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh" "$1" || exit 1
harness_down
echo "wine harness down"
