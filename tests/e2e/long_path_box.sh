#!/usr/bin/env bash
# The closing box must stay reachable whatever the install folder is: with an install path of
# about 2,500 characters and no Game folder, "使用旧版界面" ends in the failure box, which
# names that path. The box must lie wholly on the screen, with its caption and "确定", and a
# real click on "确定" must close it.
#
#   bash long_path_box.sh BUILD_DIR EXE
set -u
harness_dir=${SWITCHER_HARNESS_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../harness" && pwd)}
# shellcheck source=../harness/e2e-lib.sh
source "$harness_dir/e2e-lib.sh"
e2e_init "${1:?BUILD_DIR}"
exe=${2:?EXE}


# C:\ and folders with and without spaces, about 2,500 characters; nothing of it exists.
long_install_path() {
  local path='C:\Games' i
  for ((i = 1; ${#path} < 2480; i++)); do
    if ((i % 3)); then path+=$(printf '\\LongFolderName%03dWithoutAnySpaceInIt' "$i")
    else path+=$(printf '\\Folder %03d with spaces' "$i"); fi
  done
  printf '%s\\LastFolder' "$path"
}

# True when the rectangle X Y W H lies inside the screen SW x SH.
on_screen() { (($1 >= 0 && $2 >= 0 && $1 + $3 <= $5 && $2 + $4 <= $6)); }

read -r screen_w screen_h < <(xdotool getdisplaygeometry) || e2e_fail "no screen size"
e2e_expect "screen" "1366 768" "$screen_w $screen_h"

install=$(long_install_path)
e2e_log "install path of ${#install} characters"
((${#install} >= 2490 && ${#install} <= 2520)) || e2e_fail "install path of ${#install} characters"
e2e_clear_install_path
e2e_set_install_path "$install"

e2e_start "$exe"
main=$(e2e_wait_window "$E2E_MAIN_TITLE" 30) || e2e_fail "no main window"
e2e_click "$main" "$E2E_USE_OLD_X" "$E2E_BUTTONS_Y" || e2e_fail "click on 使用旧版界面"
box=$(e2e_wait_window "$E2E_BOX_TITLE" 20) || e2e_fail "no box \"$E2E_BOX_TITLE\""
sleep 0.5
read -r bx by bw bh < <(e2e_geometry "$box") || e2e_fail "no geometry of the box"
e2e_screenshot "$E2E_OUT/box.png"  # for the record: what the shortened text looks like
# "确定" sits centred at the foot of the box, 28 pixels above its client area's bottom.
ok_x=$((bx + bw / 2)) ok_y=$((by + bh - 31))
e2e_log "box with the long path at ${bx},${by}, ${bw}x${bh}; 确定 at (${ok_x}, ${ok_y}) on the screen"
on_screen "$bx" "$by" "$bw" "$bh" "$screen_w" "$screen_h" ||
  e2e_fail "the box at ${bx},${by}, ${bw}x${bh} reaches past the ${screen_w}x${screen_h} screen"
# The button, 88 x 30 around its centre.
on_screen $((ok_x - 44)) $((ok_y - 15)) 88 30 "$screen_w" "$screen_h" || e2e_fail "确定 is off the screen"

# The same rule as for any other box: a click on "确定" closes it.
e2e_click "$box" "$((bw / 2))" "$((bh - 31))"
e2e_wait_window_gone "$box" 10 || e2e_fail "\"确定\" did not close the box"

e2e_focus "$main" && e2e_key Escape
e2e_wait_exit 15 || e2e_fail "the program did not end"
e2e_expect "exit code" 0 "$E2E_EXIT_CODE"
e2e_clear_install_path
