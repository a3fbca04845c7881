#!/usr/bin/env bash
# The real program under Wine switches the interface on real clicks: with the registry's
# 32-bit view naming a Chinese install folder, "使用旧版界面" and then "恢复官方界面" each
# leave byte-exact files and end with the kit's box, closed by a click on "确定"; while that
# box is open the main window ignores clicks. Without the registry value a click shows the
# system's "系统提示" box and touches nothing.
#
# For the shipped 32-bit exe, which has no in-process tests (tests/wine/switching_test.cpp
# covers the 64-bit build), also: each box's text is read back, and without the Game folder
# each click ends with the box that names the failed step, and nothing is created. The kit's
# box draws its text itself, so the text is read off the screen: each line must show the same
# ink as the words the program draws in its own path label (the same font) when the registry
# names them; see tests/harness/ink.py.
#
#   bash switching.sh BUILD_DIR EXE
set -u
harness_dir=${SWITCHER_HARNESS_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../harness" && pwd)}
# shellcheck source=../harness/e2e-lib.sh
source "$harness_dir/e2e-lib.sh"
e2e_init "${1:?BUILD_DIR}"
exe=${2:?EXE}


install_name='测试英雄联盟'
install_dos="C:\\$install_name"
install_unix="$WINEPREFIX/drive_c/$install_name"
game="$install_unix/Game"
archive="$SWITCHER_BUILD_DIR/generated/vosqenta.zip"


# The two lists as the game client's ClientZips.txt holds them: CR LF after every line.
stock_names=(Aatrox.zip Azir.zip CharacterAnimations.zip CharacterAnimations1.zip CharacterAnimations2.zip
  CharacterAnimations3.zip CharacterAnimations4.zip Characters.zip CharacterSkins.zip CharacterSkins1.zip
  CharacterTextures.zip CharacterTextures1.zip CharacterTextures2.zip CharacterTextures3.zip
  CharacterTextures4.zip CharacterTextures5.zip CharacterTextures6.zip CharacterTextures7.zip
  CharacterTextures8.zip Datas.zip Datas1.zip Datas2.zip Datas3.zip Jinx.zip Loading.zip Lucian.zip
  Particles.zip ParticleTextrues.zip ParticleTextrues1.zip ParticleTextrues2.zip ParticleTextrues3.zip Yasuo.zip)
printf '%s\r\n' "${stock_names[@]}" >"$E2E_OUT/stock.txt"
printf '%s\r\n' "${stock_names[@]}" vosqenta.zip >"$E2E_OUT/extended.txt"
e2e_expect "stock list size" 622 "$(stat -c %s "$E2E_OUT/stock.txt")"
e2e_expect "extended list size" 636 "$(stat -c %s "$E2E_OUT/extended.txt")"
[[ -f $archive ]] || e2e_fail "no built archive at $archive"

same_bytes() { cmp -s "$1" "$2" && echo same || echo different; }
game_names() { (cd "$game" && ls -A | tr '\n' ' '); }
game_digest() { (cd "$game" && ls -A && cat -- * 2>/dev/null) | md5sum | cut -d' ' -f1; }

# The path label's rectangle inside the main window.
label_x=14 label_y=214 label_w=357 label_h=32

# Pictures of words as the program draws them: with TEXT as the install path, the path label
# shows it (upper-cased, which leaves these texts alone). A wide space in TEXT parts it into
# pieces, saved as words-NAME.png for each NAME given.
draw_words() {
  local text=$1 wid
  shift
  e2e_set_install_path "$text"
  e2e_start "$exe"
  wid=$(e2e_wait_window "$E2E_MAIN_TITLE" 30) || e2e_fail "no main window (words \"$text\")"
  e2e_shoot_settled "$wid" "$label_x" "$label_y" "$label_w" "$label_h" "$E2E_OUT/label-words.png" ||
    e2e_fail "the label did not settle (words \"$text\")"
  e2e_focus "$wid" && e2e_key Escape
  e2e_wait_exit 15 || e2e_fail "the program did not end (words \"$text\")"
  e2e_ink split "$E2E_OUT/label-words.png" 16 "${@/#/$E2E_OUT/words-}" || e2e_fail "the label does not show \"$text\""
}
read_back=0
[[ $HARNESS_FLAVOUR == i686 ]] && read_back=1
if ((read_back)); then
  wide_space='　'
  draw_words "老界面恢复完成、、${wide_space}官方界面恢复完成、、" old-done.png stock-done.png
  draw_words "老界面恢复失败：${wide_space}官方界面恢复失败：" old-failed.png stock-failed.png
  draw_words "$install_dos" install.png
fi

# Saves the body of the kit's box BOX as box-NAME.png once painted.
shoot_box_body() {
  local box=$1 name=$2 bw bh _ tries=20
  read -r _ _ bw bh < <(e2e_geometry "$box") || e2e_fail "no geometry of the box ($name)"
  while ((tries-- > 0)); do
    e2e_shoot_settled "$box" 0 0 "$bw" "$bh" "$E2E_OUT/box-$name-window.png" &&
      e2e_ink box-body "$E2E_OUT/box-$name-window.png" "$E2E_OUT/box-$name.png" 2>/dev/null &&
      [[ -n $(e2e_ink lines "$E2E_OUT/box-$name.png") ]] && return 0
  done
  e2e_fail "the box after $name shows no text"
}

# Fails unless line LINE of the box body NAME shows the words WORDS (with --prefix: begins so).
expect_box_line() {
  local name=$1 line=$2 words=$3 option=${4:-} result
  e2e_ink cut "$E2E_OUT/box-$name.png" "$line" "$E2E_OUT/box-$name-line$line.png" ||
    e2e_fail "the box after $name has no line $line"
  result=$(e2e_ink same "$E2E_OUT/words-$words.png" "$E2E_OUT/box-$name-line$line.png" $option) ||
    e2e_fail "line $line of the box after $name does not show words-$words.png: $result"
  e2e_log "ok: line $line of the box after $name shows words-$words.png ($result)"
}

# Clicks a button of the main window and answers the kit's box that ends the click; when
# reading back, its body is saved as box-NAME.png.
click_and_close_box() {
  local what=$1 x=$2 name=$3 box bx by bw bh
  e2e_click "$main" "$x" "$E2E_BUTTONS_Y" || e2e_fail "click on $what"
  box=$(e2e_wait_window "$E2E_BOX_TITLE" 20) || e2e_fail "no box \"$E2E_BOX_TITLE\" after $what"
  ((read_back)) && shoot_box_body "$box" "$name"
  # A click on the main window's other button while the box is open does nothing.
  e2e_click "$main" "$E2E_RESTORE_X" "$E2E_BUTTONS_Y"
  sleep 0.5
  read -r bx by bw bh < <(e2e_geometry "$box") || e2e_fail "no geometry of the box"
  # "确定" sits centred at the foot of the box, 28 pixels above its client area's bottom.
  e2e_click "$box" "$((bw / 2))" "$((bh - 31))"
  e2e_wait_window_gone "$box" 10 || e2e_fail "\"确定\" did not close the box after $what"
  e2e_log "box after $what at ${bx},${by}, ${bw}x${bh}, closed by its button"
}

rm -rf "$install_unix"
mkdir -p "$game"
printf 'Other.zip\r\n' >"$game/ClientZips.txt"
e2e_clear_install_path
e2e_set_install_path "$install_dos"

e2e_start "$exe"
main=$(e2e_wait_window "$E2E_MAIN_TITLE" 30) || e2e_fail "no main window"

click_and_close_box "使用旧版界面" "$E2E_USE_OLD_X" old
e2e_expect "ClientZips.txt after 使用旧版界面" same "$(same_bytes "$game/ClientZips.txt" "$E2E_OUT/extended.txt")"
e2e_expect "vosqenta.zip after 使用旧版界面" same "$(same_bytes "$game/vosqenta.zip" "$archive")"
e2e_expect "Game folder after 使用旧版界面" "ClientZips.txt vosqenta.zip " "$(game_names)"
if ((read_back)); then
  e2e_expect "lines in the box after 使用旧版界面" 1 "$(e2e_ink lines "$E2E_OUT/box-old.png" | wc -l)"
  expect_box_line old 1 old-done
fi

click_and_close_box "恢复官方界面" "$E2E_RESTORE_X" stock
e2e_expect "ClientZips.txt after 恢复官方界面" same "$(same_bytes "$game/ClientZips.txt" "$E2E_OUT/stock.txt")"
e2e_expect "Game folder after 恢复官方界面" "ClientZips.txt " "$(game_names)"
if ((read_back)); then
  e2e_expect "lines in the box after 恢复官方界面" 1 "$(e2e_ink lines "$E2E_OUT/box-stock.png" | wc -l)"
  expect_box_line stock 1 stock-done
fi

e2e_focus "$main" && e2e_key Escape
e2e_wait_exit 15 || e2e_fail "the program did not end"
e2e_expect "exit code" 0 "$E2E_EXIT_CODE"

# Without the registry value: the system box, and the Game folder as it was.
e2e_clear_install_path
printf 'Other.zip\r\n' >"$game/ClientZips.txt"
cp "$archive" "$game/vosqenta.zip"
before=$(game_digest)
e2e_start "$exe"
main=$(e2e_wait_window "$E2E_MAIN_TITLE" 30) || e2e_fail "no main window (no value)"
e2e_click "$main" "$E2E_USE_OLD_X" "$E2E_BUTTONS_Y"
system_box=$(e2e_wait_window "$E2E_SYSTEM_TITLE" 20) || e2e_fail "no \"$E2E_SYSTEM_TITLE\" box"
sleep 0.5
xdotool search --onlyvisible --name "^$E2E_BOX_TITLE\$" >/dev/null 2>&1 && e2e_fail "the kit's box appeared too"
e2e_expect "Game folder with an empty label" "$before" "$(game_digest)"
e2e_focus "$system_box" && e2e_key Return
e2e_wait_window_gone "$system_box" 10 || e2e_fail "the system box did not close"
# A task-modal box enables the windows again only after it is gone, so nothing is active
# afterwards: a click makes the main window active again, as the user's would.
e2e_click "$main" 194 120
e2e_focus "$main" && e2e_key Escape
e2e_wait_exit 15 || e2e_fail "the program did not end (no value)"
e2e_expect "exit code (no value)" 0 "$E2E_EXIT_CODE"

# Without the Game folder: each click ends with the box that names the step that failed, the
# Game folder with its path (and then Windows' reason), and nothing is created.
if ((read_back)); then
  rm -rf "$game"
  e2e_set_install_path "$install_dos"
  e2e_start "$exe"
  main=$(e2e_wait_window "$E2E_MAIN_TITLE" 30) || e2e_fail "no main window (no Game folder)"
  click_and_close_box "使用旧版界面" "$E2E_USE_OLD_X" old-failed
  click_and_close_box "恢复官方界面" "$E2E_RESTORE_X" stock-failed
  e2e_expect "install folder after both clicks without a Game folder" "" "$(ls -A "$install_unix")"
  for name in old stock; do
    lines=$(e2e_ink lines "$E2E_OUT/box-$name-failed.png" | wc -l)
    ((lines >= 3)) || e2e_fail "the box after $name without a Game folder has $lines line(s), not the head, the folder and a reason"
    expect_box_line "$name-failed" 1 "$name-failed"
    expect_box_line "$name-failed" 2 install --prefix
  done
  e2e_focus "$main" && e2e_key Escape
  e2e_wait_exit 15 || e2e_fail "the program did not end (no Game folder)"
  e2e_expect "exit code (no Game folder)" 0 "$E2E_EXIT_CODE"
  e2e_clear_install_path
fi
rm -rf "$install_unix"
