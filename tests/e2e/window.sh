#!/usr/bin/env bash
# The real program as a user meets it: its window appears centred at its size under its
# title, and a plain Esc closes it with exit code 0.
#
#   bash window.sh BUILD_DIR EXE
set -u
harness_dir=${SWITCHER_HARNESS_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../harness" && pwd)}
# shellcheck source=../harness/e2e-lib.sh
source "$harness_dir/e2e-lib.sh"
e2e_init "${1:?BUILD_DIR}"
exe=${2:?EXE}

e2e_start "$exe"
wid=$(e2e_wait_window "$E2E_MAIN_TITLE" 30) || { echo "no window" >&2; exit 1; }
read -r x y w h < <(e2e_geometry "$wid")
e2e_expect "window size" "389x400" "${w}x${h}"
e2e_expect "window place on 1366x768" "488,184" "${x},${y}"

# Shift+Esc leaves it open; Esc alone closes it.
e2e_click "$wid" 200 120
e2e_focus "$wid"
e2e_key shift+Escape
sleep 0.5
kill -0 "$E2E_PID" 2>/dev/null
e2e_expect "open after Shift+Esc" 0 $?
e2e_key Escape
e2e_wait_exit 15
e2e_expect "exit code" 0 "$E2E_EXIT_CODE"
