#!/usr/bin/env bash
# The real program under Wine shows, in its path label, the install folder that the game
# recorded in the 32-bit registry view, upper-cased. The screen is the witness: the label's
# area with the value in lower case must look exactly as with the value already in upper
# case, and not as the empty label of a run without the value. For the shipped 32-bit exe,
# which has no in-process tests (tests/wine/install_path_test.cpp covers the 64-bit build),
# also: a value in the 64-bit view alone is not the game's, so the label stays empty and a
# click asks for the game to be run.
#
#   bash install_path.sh BUILD_DIR EXE
set -u
harness_dir=${SWITCHER_HARNESS_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../harness" && pwd)}
# shellcheck source=../harness/e2e-lib.sh
source "$harness_dir/e2e-lib.sh"
e2e_init "${1:?BUILD_DIR}"
exe=${2:?EXE}

# The path label's rectangle inside the window.
label_x=14 label_y=214 label_w=357 label_h=32


# Runs the program, saves its label's area as label-NAME.png once two shots in a row agree
# (the window has painted), runs THEN (a function given the window) if given, and closes the
# window with Esc.
shoot_label() {
  local name=$1 then=${2:-} wid
  e2e_start "$exe"
  wid=$(e2e_wait_window "$E2E_MAIN_TITLE" 30) || e2e_fail "no window ($name)"
  e2e_shoot_settled "$wid" "$label_x" "$label_y" "$label_w" "$label_h" "$E2E_OUT/label-$name.png" ||
    e2e_fail "the label did not settle ($name)"
  [[ -z $then ]] || "$then" "$wid"
  e2e_focus "$wid" && e2e_key Escape
  e2e_wait_exit 15 || e2e_fail "the program did not end ($name)"
  e2e_expect "exit code ($name)" 0 "$E2E_EXIT_CODE"
}

# Pixels that differ between two pictures of the same size.
differing() { compare -metric AE "$1" "$2" null: 2>&1; }
# Pixels darker than 30% grey: the label's black text.
dark_pixels() { convert "$1" -colorspace Gray -threshold 30% -negate -format '%[fx:int(mean*w*h+0.5)]' info:; }

# A click on "使用旧版界面" shows the system's box that asks for the game to be run; Enter
# closes it. The main window is then active again only once clicked, as for a user.
click_asks_for_the_game() {
  local wid=$1 box
  e2e_click "$wid" "$E2E_USE_OLD_X" "$E2E_BUTTONS_Y"
  box=$(e2e_wait_window "系统提示" 20) || e2e_fail "no \"系统提示\" box after a click"
  e2e_focus "$box" && e2e_key Return
  e2e_wait_window_gone "$box" 10 || e2e_fail "the \"系统提示\" box did not close"
  e2e_click "$wid" 194 120
}

e2e_clear_install_path
shoot_label empty
if [[ $HARNESS_FLAVOUR == i686 ]]; then
  # The value in the 64-bit view alone (where a 64-bit program looks by default).
  trap 'rc=$?; e2e_reg64 delete "$E2E_LOL_KEY" /f; (exit $rc); _e2e_cleanup' EXIT
  e2e_reg64 add "$E2E_LOL_KEY" /v InstallPath /t REG_SZ /d 'D:\GAMES\英雄联盟' /f || e2e_fail "reg add /reg:64 failed"
  e2e_reg32 query "$E2E_LOL_KEY" /v InstallPath && e2e_fail "the value shows in the 32-bit view too"
  shoot_label view64 click_asks_for_the_game
  e2e_reg64 delete "$E2E_LOL_KEY" /f || e2e_fail "reg delete /reg:64 failed"
  e2e_expect "pixels differing from the empty label, with the value in the 64-bit view only" 0 \
    "$(differing "$E2E_OUT/label-view64.png" "$E2E_OUT/label-empty.png")"
fi
e2e_set_install_path 'D:\GAMES\英雄联盟'
shoot_label upper
e2e_set_install_path 'd:\games\英雄联盟'
shoot_label lower
e2e_clear_install_path

empty_dark=$(dark_pixels "$E2E_OUT/label-empty.png")
lower_dark=$(dark_pixels "$E2E_OUT/label-lower.png")
e2e_log "dark pixels in the label: $empty_dark without a value, $lower_dark with it"
((lower_dark > empty_dark + 50)) || e2e_fail "no text in the path label ($lower_dark dark pixels, $empty_dark when empty)"
e2e_expect "pixels differing from the label of D:\\GAMES\\英雄联盟" 0 "$(differing "$E2E_OUT/label-lower.png" "$E2E_OUT/label-upper.png")"
