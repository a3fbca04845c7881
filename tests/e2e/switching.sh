#!/usr/bin/env bash
# The real program under Wine switches the interface on real clicks: with the registry's
# 32-bit view naming a Chinese install folder, "使用旧版界面" and then "恢复官方界面" each
# leave byte-exact files and end with the kit's box, closed by a click on "确定"; while that
# box is open the main window ignores clicks. Without the registry value a click shows the
# system's "系统提示" box and touches nothing.
#
#   bash switching.sh BUILD_DIR EXE
set -u
harness_dir=${SWITCHER_HARNESS_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../harness" && pwd)}
# shellcheck source=../harness/e2e-lib.sh
source "$harness_dir/e2e-lib.sh"
e2e_init "${1:?BUILD_DIR}"
exe=${2:?EXE}

main_title='Tarnoviq还原界面'
box_title='Tarnoviq提示 :'
system_title='系统提示'
# Centres of the two buttons inside the main window.
use_old_x=104 restore_x=296 buttons_y=350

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

# Clicks a button of the main window and answers the kit's box that ends the click.
click_and_close_box() {
  local what=$1 x=$2 box bx by bw bh
  e2e_click "$main" "$x" "$buttons_y" || e2e_fail "click on $what"
  box=$(e2e_wait_window "$box_title" 20) || e2e_fail "no box \"$box_title\" after $what"
  # A click on the main window's other button while the box is open does nothing.
  e2e_click "$main" "$restore_x" "$buttons_y"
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
main=$(e2e_wait_window "$main_title" 30) || e2e_fail "no main window"

click_and_close_box "使用旧版界面" "$use_old_x"
e2e_expect "ClientZips.txt after 使用旧版界面" same "$(same_bytes "$game/ClientZips.txt" "$E2E_OUT/extended.txt")"
e2e_expect "vosqenta.zip after 使用旧版界面" same "$(same_bytes "$game/vosqenta.zip" "$archive")"
e2e_expect "Game folder after 使用旧版界面" "ClientZips.txt vosqenta.zip " "$(game_names)"

click_and_close_box "恢复官方界面" "$restore_x"
e2e_expect "ClientZips.txt after 恢复官方界面" same "$(same_bytes "$game/ClientZips.txt" "$E2E_OUT/stock.txt")"
e2e_expect "Game folder after 恢复官方界面" "ClientZips.txt " "$(game_names)"

e2e_focus "$main" && e2e_key Escape
e2e_wait_exit 15 || e2e_fail "the program did not end"
e2e_expect "exit code" 0 "$E2E_EXIT_CODE"

# Without the registry value: the system box, and the Game folder as it was.
e2e_clear_install_path
printf 'Other.zip\r\n' >"$game/ClientZips.txt"
cp "$archive" "$game/vosqenta.zip"
before=$(game_digest)
e2e_start "$exe"
main=$(e2e_wait_window "$main_title" 30) || e2e_fail "no main window (no value)"
e2e_click "$main" "$use_old_x" "$buttons_y"
system_box=$(e2e_wait_window "$system_title" 20) || e2e_fail "no \"$system_title\" box"
sleep 0.5
xdotool search --onlyvisible --name "^$box_title\$" >/dev/null 2>&1 && e2e_fail "the kit's box appeared too"
e2e_expect "Game folder with an empty label" "$before" "$(game_digest)"
e2e_focus "$system_box" && e2e_key Return
e2e_wait_window_gone "$system_box" 10 || e2e_fail "the system box did not close"
# A task-modal box enables the windows again only after it is gone, so nothing is active
# afterwards: a click makes the main window active again, as the user's would.
e2e_click "$main" 194 120
e2e_focus "$main" && e2e_key Escape
e2e_wait_exit 15 || e2e_fail "the program did not end (no value)"
e2e_expect "exit code (no value)" 0 "$E2E_EXIT_CODE"
rm -rf "$install_unix"
