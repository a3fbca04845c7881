#!/usr/bin/env bash
# The real program under Wine, driven with the mouse and read off the screen: the skin's
# two-line border and rounded region, the close button's hot picture under the pointer, moving
# the window by its caption band and by nothing else, the close button's click rule and the
# minimise button.
#
#   bash skin.sh BUILD_DIR EXE
set -u
harness_dir=${SWITCHER_HARNESS_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../harness" && pwd)}
# shellcheck source=../harness/e2e-lib.sh
source "$harness_dir/e2e-lib.sh"
e2e_init "${1:?BUILD_DIR}"
exe=${2:?EXE}

width=389 height=400
# Where the caption buttons lie in the window, and a point on each.
close_x=373 close_y=11 minimise_x=346 minimise_y=11
# A colour the window never shows, behind it on the root window, so the corners cut off by
# the window's region can be told from black pixels that the window paints.
root_colour='16 224 64'

set_root() { display -window root "$1" >/dev/null 2>&1 || true; }
convert -size 8x8 'xc:rgb(16,224,64)' "$E2E_OUT/root.png"
# The shared screen gets its black root back however this ends.
trap 'rc=$?; set_root xc:black; (exit $rc); _e2e_cleanup' EXIT

# "R G B" of each "X Y" point of the window in one screenshot PNG, one line per point.
window_pixels() {
  local png=$1 wx=$2 wy=$3 format='' point x y
  shift 3
  for point in "$@"; do
    read -r x y <<<"$point"
    x=$((wx + x)) y=$((wy + y))
    format+="%[fx:int(255*p{$x,$y}.r+0.5)] %[fx:int(255*p{$x,$y}.g+0.5)] %[fx:int(255*p{$x,$y}.b+0.5)]\n"
  done
  convert "$png" -format "$format" info:
}

# Fails unless colours A and B ("R G B") are within TOLERANCE in every channel.
expect_near() {
  local what=$1 want=$2 got=$3 tolerance=$4 a b i
  read -ra a <<<"$want"
  read -ra b <<<"$got"
  for i in 0 1 2; do
    ((${b[i]:-999} - a[i] <= tolerance && a[i] - ${b[i]:-999} <= tolerance)) ||
      e2e_fail "$what: expected about \"$want\", got \"$got\""
  done
  e2e_log "ok: $what = \"$got\" (about \"$want\")"
}

# The inner border is white at alpha 140 over the skin: what it gives over colour "R G B".
white_140_over() {
  local r g b
  read -r r g b <<<"$1"
  echo "$(((r * 115 + 255 * 140 + 127) / 255)) $(((g * 115 + 255 * 140 + 127) / 255)) $(((b * 115 + 255 * 140 + 127) / 255))"
}

# The close button's 27 x 22 pixels from a screenshot.
close_crop() { convert "$1" -crop "27x22+$(($2 + 360))+$3" +repage "$4"; }
differing() { compare -metric AE "$1" "$2" null: 2>&1; }

# Presses the left button at (X, Y) of the window, moves the pointer by (DX, DY) in steps and
# releases it there.
drag() {
  local wid=$1 x=$2 y=$3 dx=$4 dy=$5 wx wy _ sx sy i
  read -r wx wy _ < <(e2e_geometry "$wid")
  sx=$((wx + x)) sy=$((wy + y))
  xdotool mousemove "$sx" "$sy" sleep 0.2 mousedown 1 sleep 0.2
  for i in 1 2 3 4; do
    xdotool mousemove "$((sx + dx * i / 4))" "$((sy + dy * i / 4))" sleep 0.1
  done
  xdotool sleep 0.2 mouseup 1 sleep 0.5
}

e2e_start "$exe"
wid=$(e2e_wait_window "$E2E_MAIN_TITLE" 30) || e2e_fail "no window"
read -r wx wy ww wh < <(e2e_geometry "$wid") || e2e_fail "no geometry"
e2e_expect "window size" "$width $height" "$ww $wh"
# Pointer off the window, then wait for the first paint (the outer border on the left).
xdotool mousemove 1 1
e2e_wait_pixel "$wid" 0 200 "75 75 75" 10 >/dev/null || e2e_fail "the window was not painted"
# Wine's first window on a display paints the root black: colour it only now.
set_root "$E2E_OUT/root.png"
sleep 0.5

# --- The look at rest ------------------------------------------------------------------------
rest="$E2E_OUT/skin-rest.png"
e2e_screenshot "$rest"
e2e_expect "root colour behind the window" "$root_colour" "$(window_pixels "$rest" "$wx" "$wy" "-2 -2")"
mapfile -t px < <(window_pixels "$rest" "$wx" "$wy" \
  "0 0" "388 0" "0 399" "388 399" \
  "0 200" "388 200" "200 0" "200 399" "2 0" "0 2" \
  "1 200" "2 200" "387 200" "386 200" "200 1" "200 2" "200 398" "200 397")
# The region cuts off the four corner pixels, and only those.
for i in 0 1 2 3; do e2e_expect "corner $i outside the region" "$root_colour" "${px[i]}"; done
# Outer border: grey 128 at alpha 150 over the black outside the skin.
for i in 4 5 6 7 8 9; do expect_near "outer border pixel $i" "75 75 75" "${px[i]}" 2; done
# Inner border: white at alpha 140 over the skin; its neighbour inside shows the skin.
expect_near "inner border, left" "$(white_140_over "${px[11]}")" "${px[10]}" 8
expect_near "inner border, right" "$(white_140_over "${px[13]}")" "${px[12]}" 8
expect_near "inner border, top" "$(white_140_over "${px[15]}")" "${px[14]}" 8
expect_near "inner border, bottom" "$(white_140_over "${px[17]}")" "${px[16]}" 8

# The caption bar: dark text in the band at the left, and nothing dark between the text and
# the buttons, where only the skin shows.
dark() { convert "$rest" -crop "$1" +repage -colorspace Gray -threshold 35% -negate -format '%[fx:int(mean*w*h+0.5)]' info:; }
text_dark=$(dark "80x20+$((wx + 10))+$((wy + 5))")
((text_dark > 40)) || e2e_fail "no caption text at (10, 5): $text_dark dark pixels"
e2e_expect "dark pixels in the band between text and buttons" 0 "$(dark "200x28+$((wx + 100))+$((wy + 1))")"
[[ $(window_pixels "$rest" "$wx" "$wy" "362 2") != "218 54 16" ]] || e2e_fail "close button red at rest"
close_crop "$rest" "$wx" "$wy" "$E2E_OUT/close-rest.png"

# --- The close button under the pointer and after it -------------------------------------------
xdotool mousemove "$((wx + close_x))" "$((wy + close_y))"
got=$(e2e_wait_pixel "$wid" 362 2 "218 54 16" 5) || e2e_fail "close button not red under the pointer: $got"
sleep 0.4
e2e_screenshot "$E2E_OUT/skin-close-hot.png"
e2e_expect "close button's hot ground, far corner" "218 54 16" \
  "$(window_pixels "$E2E_OUT/skin-close-hot.png" "$wx" "$wy" "385 20")"
xdotool mousemove "$((wx + 200))" "$((wy + 100))"
back=''
for _ in $(seq 20); do
  sleep 0.2
  e2e_screenshot "$E2E_OUT/after.png"
  close_crop "$E2E_OUT/after.png" "$wx" "$wy" "$E2E_OUT/close-after.png"
  back=$(differing "$E2E_OUT/close-rest.png" "$E2E_OUT/close-after.png")
  [[ $back == 0 ]] && break
done
e2e_expect "close button pixels differing from rest after the pointer left" 0 "$back"

# --- Moving: only a press in the caption band drags; no edge resizes ---------------------------
# from-x from-y, and whether the drag moves the window
drags=("100 10 yes" "200 0 yes" "100 40 no" "100 30 no" "0 200 no" "388 200 no" "387 398 no" "370 11 no")
for row in "${drags[@]}"; do
  read -r x y moves <<<"$row"
  read -r bx by _ < <(e2e_geometry "$wid")
  drag "$wid" "$x" "$y" 40 30
  read -r ax ay aw ah < <(e2e_geometry "$wid")
  e2e_expect "size after a drag from ($x, $y)" "$width $height" "$aw $ah"
  if [[ $moves == yes ]]; then
    e2e_expect "window moved by a drag from ($x, $y)" "40 30" "$((ax - bx)) $((ay - by))"
  else
    e2e_expect "window moved by a drag from ($x, $y)" "0 0" "$((ax - bx)) $((ay - by))"
  fi
done

# A double click in the band neither maximises nor restores.
read -r bx by _ < <(e2e_geometry "$wid")
xdotool mousemove "$((bx + 100))" "$((by + 10))" sleep 0.2 click --repeat 2 --delay 80 1 sleep 0.8
e2e_expect "geometry after a double click in the band" "$bx $by $width $height" "$(e2e_geometry "$wid")"

# --- Close: pressed and released elsewhere does nothing; a click ends the program with 0 ------
read -r wx wy _ < <(e2e_geometry "$wid")
xdotool mousemove "$((wx + close_x))" "$((wy + close_y))" sleep 0.2 mousedown 1 sleep 0.2 \
  mousemove "$((wx + 200))" "$((wy + 100))" sleep 0.2 mouseup 1 sleep 1
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended on a release outside the close button"
xwininfo -id "$wid" | grep -q 'Map State: IsViewable' || e2e_fail "the window went on a release outside close"
e2e_log "ok: still open after close was pressed and released outside it"
xdotool mousemove "$((wx + close_x))" "$((wy + close_y))" sleep 0.2 mousedown 1 sleep 0.2 mouseup 1
e2e_wait_exit 15 || e2e_fail "the program did not end on a click on close"
e2e_expect "exit code after close" 0 "$E2E_EXIT_CODE"

# --- Minimise ----------------------------------------------------------------------------------
# With no window manager Wine leaves the X window up, but it marks a minimised window's
# initial state as iconic in WM_HINTS, as it would hand it to one.
e2e_start "$exe"
wid=$(e2e_wait_window "$E2E_MAIN_TITLE" 30) || e2e_fail "no window (second run)"
read -r wx wy _ < <(e2e_geometry "$wid")
e2e_wait_pixel "$wid" 0 200 "75 75 75" 10 >/dev/null || e2e_fail "the window was not painted (second run)"
xprop -id "$wid" WM_HINTS | grep -q 'Initial state is Normal State' || e2e_fail "window iconic before minimise"
xdotool mousemove "$((wx + minimise_x))" "$((wy + minimise_y))" sleep 0.2 mousedown 1 sleep 0.2 mouseup 1
iconic=no
for _ in $(seq 30); do
  xprop -id "$wid" WM_HINTS | grep -q 'Initial state is Iconic State' && { iconic=yes; break; }
  sleep 0.1
done
e2e_expect "iconic after a click on minimise" yes "$iconic"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended on minimise"
