#!/usr/bin/env bash
# Runs one Windows test exe under Wine for ctest and passes its exit code on (Windows' code
# modulo 256: -1 becomes 255). Uses the harness the wine_up fixture started; run by hand
# without it, it starts one for this run alone and stops it afterwards.
#
#   wine-run.sh BUILD_DIR EXE [ARGS...]
#   SWITCHER_WINE_TIMEOUT  seconds before the exe is killed (default 120); a timeout exits 124
set -u
if (($# < 2)); then
  echo "usage: wine-run.sh BUILD_DIR EXE [ARGS...]" >&2
  exit 2
fi
# shellcheck source=tests/harness/wine-env.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh" "$1" || exit 2
exe=$2
shift 2
[[ -f $exe ]] || { echo "wine-run: no such exe: $exe" >&2; exit 2; }

if ! harness_running; then
  harness_up || exit 2
  trap harness_down EXIT
fi

timeout -k 5 "${SWITCHER_WINE_TIMEOUT:-120}" "$WINE" "$exe" "$@" </dev/null
rc=$?
((rc == 124)) && echo "wine-run: $exe ran longer than ${SWITCHER_WINE_TIMEOUT:-120}s and was killed" >&2
exit "$rc"
