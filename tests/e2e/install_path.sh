#!/usr/bin/env bash
# The real program under Wine shows, in its path label, the install folder that the game
# recorded in the 32-bit registry view, upper-cased. The screen is the witness: the label's
# area with the value in lower case must look exactly as with the value already in upper
# case, and not as the empty label of a run without the value.
#
#   bash install_path.sh BUILD_DIR EXE
set -u
harness_dir=${SWITCHER_HARNESS_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../harness" && pwd)}
# shellcheck source=../harness/e2e-lib.sh
source "$harness_dir/e2e-lib.sh"
e2e_init "${1:?BUILD_DIR}"
exe=${2:?EXE}

title='Tarnoviq还原界面'
# The path label's rectangle inside the window.
label_x=14 label_y=214 label_w=357 label_h=32


# Runs the program, saves its label's area as label-NAME.png once two shots in a row agree
# (the window has painted), and closes the window with Esc.
shoot_label() {
  local name=$1 wid x y _ i
  local shot="$E2E_OUT/screen-$name.png" crop="$E2E_OUT/label-$name.png" prev="$E2E_OUT/prev.png"
  e2e_start "$exe"
  wid=$(e2e_wait_window "$title" 30) || e2e_fail "no window ($name)"
  read -r x y _ < <(e2e_geometry "$wid") || e2e_fail "no geometry ($name)"
  rm -f "$prev"
  for ((i = 0; i < 20; i++)); do
    sleep 0.3
    e2e_screenshot "$shot" || e2e_fail "no screenshot ($name)"
    convert "$shot" -crop "${label_w}x${label_h}+$((x + label_x))+$((y + label_y))" +repage "$crop"
    [[ -f $prev ]] && [[ $(differing "$crop" "$prev") == 0 ]] && break
    cp "$crop" "$prev"
  done
  e2e_focus "$wid" && e2e_key Escape
  e2e_wait_exit 15 || e2e_fail "the program did not end ($name)"
  e2e_expect "exit code ($name)" 0 "$E2E_EXIT_CODE"
}

# Pixels that differ between two pictures of the same size.
differing() { compare -metric AE "$1" "$2" null: 2>&1; }
# Pixels darker than 30% grey: the label's black text.
dark_pixels() { convert "$1" -colorspace Gray -threshold 30% -negate -format '%[fx:int(mean*w*h+0.5)]' info:; }

e2e_clear_install_path
shoot_label empty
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
