#!/usr/bin/env bash
# The real program under Wine, read off the screen: a button's face in its normal, hot and
# pressed pictures with its white caption inside the caption box of each state; the hint
# label wrapped on centred lines inside its 352 x 64; the path label empty (only the skin
# shows) without an install path, and one centred, cut line for a path wider than it. After
# a click whose box is closed, the button's face follows where the pointer is then: normal
# once it rests on bare skin after a click on "确定", hot when the box is closed from the
# keyboard with the pointer back on the button.
#
#   bash buttons_labels.sh BUILD_DIR EXE
set -u
harness_dir=${SWITCHER_HARNESS_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../harness" && pwd)}
# shellcheck source=../harness/e2e-lib.sh
source "$harness_dir/e2e-lib.sh"
e2e_init "${1:?BUILD_DIR}"
exe=${2:?EXE}
pictures=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../assets/pictures" && pwd)

# Rectangles inside the window: "使用旧版界面", the path label, the hint label.
button_x=40 button_y=336 button_w=128 button_h=29
path_x=14 path_y=214 path_w=357 path_h=32
hint_x=16 hint_y=256 hint_w=352 hint_h=64
# A spot of bare skin: no unit, below the caption band.
bare_x=200 bare_y=100

# Face colours of the button pictures at two spots of the button: the left end of the face
# (2, 14) and the top of the face at the centre (64, 2), where the hot glow is brightest.
normal_face='4 122 213'
hot_left='14 141 232' hot_top='46 188 243'
# Near the face's top left corner, (5, 4) of the button, where the hot glow is faint.
corner_x=$((button_x + 5)) corner_y=$((button_y + 4)) hot_corner='15 143 232'
pressed_face='1 119 210'

# An install folder with its Game folder, for the clicks that end with the kit's box.
install_unix="$WINEPREFIX/drive_c/tarnoviq-buttons"

# Leave the prefix's registry and drive as found; the harness's clean-up reads the test's status.
trap 'rc=$?; e2e_clear_install_path; rm -rf "$install_unix"; (exit $rc); _e2e_cleanup' EXIT

# True when two "R G B" colours differ by at most 3 levels in every channel.
near() {
  local a b
  read -ra a <<<"$1"
  read -ra b <<<"$2"
  local i d
  for i in 0 1 2; do
    d=$((a[i] - b[i]))
    ((d >= -3 && d <= 3)) || return 1
  done
}

# Waits up to 10 s until the pixel (X, Y) of the window is near "R G B"; fails the test
# with WHAT otherwise.
expect_colour() {
  local what=$1 x=$2 y=$3 want=$4 got='' tenths=100
  while ((tenths-- > 0)); do
    got=$(e2e_window_pixel "$wid" "$x" "$y") && near "$got" "$want" && { e2e_log "ok: $what = \"$got\""; return 0; }
    sleep 0.1
  done
  e2e_fail "$what at ($x, $y): expected about \"$want\", got \"$got\""
}

# Saves the window as NAME.png.
shoot() {
  e2e_screenshot "$E2E_OUT/screen.png" || e2e_fail "no screenshot"
  convert "$E2E_OUT/screen.png" -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage "$E2E_OUT/$1.png"
}

# Cuts the rectangle W x H at (X, Y) out of a saved window picture.
cut() { convert "$E2E_OUT/$1.png" -crop "${4}x${5}+${2}+${3}" +repage "$E2E_OUT/$6.png"; }

# The lines of dark text in a picture, top to bottom, as "TOP BOTTOM LEFT RIGHT" (inclusive
# pixel rows and columns); rows of ink at most one empty row apart belong to one line.
ink_lines() {
  convert "$1" -colorspace Gray -threshold 50% -compress none pbm:- |
    awk 'NR == 1 { next }
         NR == 2 { w = $1; h = $2; next }
         { for (i = 1; i <= NF; i++) {
             if ($i == 1) { x = k % w; y = int(k / w)
               if (!(y in lo) || x < lo[y]) lo[y] = x
               if (!(y in hi) || x > hi[y]) hi[y] = x }
             k++ } }
         END { top = -1
               for (y = 0; y < h; y++) {
                 if (y in lo) {
                   if (top < 0) { top = y; l = lo[y]; r = hi[y] } else { if (lo[y] < l) l = lo[y]; if (hi[y] > r) r = hi[y] }
                   last = y
                 } else if (top >= 0 && y - last > 1) { print top, last, l, r; top = -1 }
               }
               if (top >= 0) print top, last, l, r }'
}

# The box "W H X Y" of the near-white pixels of a picture, and their number.
white_box() { convert "$1" -fx 'r > 0.9 && g > 0.9 && b > 0.9' -format '%@' info: | tr 'x+' '  '; }
white_count() { convert "$1" -fx 'r > 0.9 && g > 0.9 && b > 0.9' -format '%[fx:int(mean * w * h + 0.5)]' info:; }

# The caption of the button picture NAME: enough white pixels, all inside the caption box
# (5, 5) of BOX_W x BOX_H; prints the top row of the white.
check_caption() {
  local name=$1 box_w=$2 box_h=$3 count w h x y
  count=$(white_count "$E2E_OUT/$name.png")
  ((count >= 100)) || e2e_fail "$name: only $count white caption pixels"
  read -r w h x y < <(white_box "$E2E_OUT/$name.png")
  e2e_log "$name: $count white pixels in ${w}x${h} at ($x, $y)"
  ((x >= 5 && y >= 5 && x + w <= 5 + box_w && y + h <= 5 + box_h)) ||
    e2e_fail "$name: white caption ${w}x${h} at ($x, $y) outside the caption box ${box_w}x${box_h} at (5, 5)"
  caption_top=$y
}

start_window() {
  # The pointer away from the window, so no unit starts hot.
  xdotool mousemove 0 0
  e2e_start "$exe"
  wid=$(e2e_wait_window "$E2E_MAIN_TITLE" 30) || e2e_fail "no window"
  read -r win_x win_y win_w win_h < <(e2e_geometry "$wid") || e2e_fail "no geometry"
  expect_colour "normal face (painted)" $((button_x + 2)) $((button_y + 14)) "$normal_face"
  sleep 0.3  # one more repaint tick: the labels are drawn in the same paint
}

close_window() {
  e2e_focus "$wid" && e2e_key Escape
  e2e_wait_exit 15 || e2e_fail "the program did not end"
  e2e_expect "exit code" 0 "$E2E_EXIT_CODE"
}

# --- Without an install path: the buttons' states, the hint, the empty path label. ---
e2e_clear_install_path
start_window
expect_colour "normal face at the top centre" $((button_x + 64)) $((button_y + 2)) "$normal_face"
shoot normal
cut normal "$button_x" "$button_y" "$button_w" "$button_h" button-normal
check_caption button-normal 118 19
normal_top=$caption_top

xdotool mousemove $((win_x + button_x + 64)) $((win_y + button_y + 14))
expect_colour "hot face at the top centre" $((button_x + 64)) $((button_y + 2)) "$hot_top"
expect_colour "hot face at the left end" $((button_x + 2)) $((button_y + 14)) "$hot_left"
shoot hot
cut hot "$button_x" "$button_y" "$button_w" "$button_h" button-hot
check_caption button-hot 118 19

# Pressed, then off the button while held and released on bare skin: no click, back to normal.
xdotool mousedown 1
expect_colour "pressed face" $((button_x + 2)) $((button_y + 14)) "$pressed_face"
shoot pressed
cut pressed "$button_x" "$button_y" "$button_w" "$button_h" button-pressed
check_caption button-pressed 118 24
((caption_top >= normal_top + 1)) ||
  e2e_fail "the pressed caption is not lower (top row $caption_top, normal $normal_top)"
xdotool mousemove $((win_x + bare_x)) $((win_y + bare_y))
expect_colour "normal face after leaving while held" $((button_x + 2)) $((button_y + 14)) "$normal_face"
xdotool mouseup 1

# The hint: two or more lines, each centred, the block centred and whole inside 352 x 64.
# Glyphs sit unevenly in their cells (a full-width "！" inks only its left part), so a line's
# ink may be off centre by most of an em; a line set left or right would be off by far more.
cut normal "$hint_x" "$hint_y" "$hint_w" "$hint_h" hint
mapfile -t lines < <(ink_lines "$E2E_OUT/hint.png")
e2e_log "hint lines (top bottom left right): ${lines[*]}"
((${#lines[@]} >= 2)) || e2e_fail "the hint is on ${#lines[@]} line(s)"
for line in "${lines[@]}"; do
  read -r top bottom left right <<<"$line"
  off=$((left - (hint_w - 1 - right)))
  ((off >= -10 && off <= 10)) || e2e_fail "hint line \"$line\" is not centred (left $left, right $((hint_w - 1 - right)))"
done
read -r first_top _ <<<"${lines[0]}"
read -r _ last_bottom _ <<<"${lines[-1]}"
((first_top > 0 && last_bottom < hint_h - 1)) || e2e_fail "the hint block does not fit in $hint_h rows"
off=$((first_top - (hint_h - 1 - last_bottom)))
((off >= -3 && off <= 3)) || e2e_fail "the hint block is not centred vertically ($first_top above, $((hint_h - 1 - last_bottom)) below)"

# The empty path label: its rectangle shows the skin picture alone, as the skin element
# scales it into the window from (1, 1); two scalers agree to a few levels, text does not.
convert "$pictures/skin_background.jpg" -resize "$((win_w - 2))x$((win_h - 2))!" "$E2E_OUT/skin.png"
convert "$E2E_OUT/skin.png" -crop "${path_w}x${path_h}+$((path_x - 1))+$((path_y - 1))" +repage "$E2E_OUT/path-skin.png"
cut normal "$path_x" "$path_y" "$path_w" "$path_h" path-empty
peak() { compare -metric PAE "$1" "$2" null: 2>&1 | sed -n 's/^\([0-9.]*\) .*/\1/p' | awk '{ print int($1 / 257 + 0.5) }'; }
empty_peak=$(peak "$E2E_OUT/path-empty.png" "$E2E_OUT/path-skin.png")
e2e_log "empty path label: at most $empty_peak levels from the skin"
((empty_peak <= 10)) || e2e_fail "the empty path label differs from the skin by $empty_peak levels"
[[ -z $(ink_lines "$E2E_OUT/path-empty.png") ]] || e2e_fail "the empty path label shows ink"
close_window

# --- A path far wider than the label: one line, centred, cut at the label's edges. ---
long='C:\PROGRAM FILES (X86)\TENCENT\GAMES\英雄联盟\TCLIENT\LEAGUE OF LEGENDS\GAME CLIENT FOLDER'
e2e_set_install_path "$long"
start_window
shoot long
cut long "$path_x" "$path_y" "$path_w" "$path_h" path-long
mapfile -t lines < <(ink_lines "$E2E_OUT/path-long.png")
e2e_log "path lines (top bottom left right): ${lines[*]}"
((${#lines[@]} == 1)) || e2e_fail "the long path is on ${#lines[@]} lines"
read -r top bottom left right <<<"${lines[0]}"
((right - left >= path_w - 30)) || e2e_fail "the long path spans only $((right - left + 1)) of $path_w pixels"
off=$((left - (path_w - 1 - right)))
((off >= -8 && off <= 8)) || e2e_fail "the long path is not centred (left $left, right $((path_w - 1 - right)))"
off=$((top - (path_h - 1 - bottom)))
((off >= -3 && off <= 3)) || e2e_fail "the long path is not centred vertically ($top above, $((path_h - 1 - bottom)) below)"
# Nothing of it beside the label, on either side.
cut long 3 "$path_y" $((path_x - 3)) "$path_h" path-left
cut long $((path_x + path_w)) "$path_y" $((win_w - 3 - path_x - path_w)) "$path_h" path-right
[[ -z $(ink_lines "$E2E_OUT/path-left.png")$(ink_lines "$E2E_OUT/path-right.png") ]] ||
  e2e_fail "the long path shows beside its label"
long_peak=$(peak "$E2E_OUT/path-long.png" "$E2E_OUT/path-skin.png")
e2e_log "long path label: up to $long_peak levels from the skin"
((long_peak > 100)) || e2e_fail "the path label with a path looks like the bare skin"
close_window

# --- A click's box: the face after it follows where the pointer is when the box closes. ---
# The button takes its release only after the click's handler has returned, and the handler's
# box has kept the window disabled, so the pointer may be anywhere by then.
rm -rf "$install_unix"
mkdir -p "$install_unix/Game"
e2e_set_install_path 'C:\tarnoviq-buttons'
start_window

# Closed by a click on "确定", then the pointer rests on bare skin: the face is normal.
e2e_click "$wid" "$E2E_USE_OLD_X" "$E2E_BUTTONS_Y" || e2e_fail "click on 使用旧版界面"
box=$(e2e_wait_window "$E2E_BOX_TITLE" 20) || e2e_fail "no box after 使用旧版界面"
read -r _ _ box_w box_h < <(e2e_geometry "$box") || e2e_fail "no geometry of the box"
e2e_click "$box" "$((box_w / 2))" "$((box_h - 31))"
e2e_wait_window_gone "$box" 10 || e2e_fail "\"确定\" did not close the box"
xdotool mousemove $((win_x + bare_x)) $((win_y + bare_y))
sleep 0.3
expect_colour "face with the pointer on bare skin after the box" "$corner_x" "$corner_y" "$normal_face"
xdotool mousemove $((win_x + E2E_USE_OLD_X)) $((win_y + E2E_BUTTONS_Y))
expect_colour "face with the pointer back on the button" "$corner_x" "$corner_y" "$hot_corner"

# The pointer goes onto the box and back onto the button while the box is open, and the box
# is closed from the keyboard: the face is hot, and normal again once the pointer leaves it.
e2e_click "$wid" "$E2E_USE_OLD_X" "$E2E_BUTTONS_Y" || e2e_fail "second click on 使用旧版界面"
box=$(e2e_wait_window "$E2E_BOX_TITLE" 20) || e2e_fail "no box after the second click"
read -r box_x box_y box_w box_h < <(e2e_geometry "$box") || e2e_fail "no geometry of the box"
xdotool mousemove $((box_x + box_w / 2)) $((box_y + box_h / 2))
sleep 0.5
xdotool mousemove $((win_x + E2E_USE_OLD_X)) $((win_y + E2E_BUTTONS_Y))
sleep 0.5
e2e_focus "$box" && e2e_key alt+F4
e2e_wait_window_gone "$box" 10 || e2e_fail "alt+F4 did not close the box"
sleep 0.3
expect_colour "face with the pointer on the button as the box closes" "$corner_x" "$corner_y" "$hot_corner"
xdotool mousemove $((win_x + bare_x)) $((win_y + bare_y))
expect_colour "face once the pointer leaves the button" "$corner_x" "$corner_y" "$normal_face"
close_window
