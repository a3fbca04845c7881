#!/usr/bin/env bash
# The real program killed in the middle of a switch, at every point: for each button, from
# the stock and the old interface, with the files' names in the right and in the wrong letter
# case, the program is killed (SIGKILL, as a crash or a power cut would end it) at the first
# change in the Game folder, then at the second, and so on until a switch runs to its box.
# After each kill the Game folder must hold a whole ClientZips.txt that names no missing
# archive; the next switch (a new copy, the same button) must end with its "done" box, its
# files and no temporary left behind. The counts go to the log and to the closing line.
#
#   bash kill_loop.sh BUILD_DIR EXE
set -u
harness_dir=${SWITCHER_HARNESS_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../harness" && pwd)}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/e2e-lib.sh
source "$harness_dir/e2e-lib.sh"
e2e_init "${1:?BUILD_DIR}"
exe=${2:?EXE}
started=$SECONDS

box_pattern="^$E2E_BOX_TITLE\$"  # for xdotool, which takes names as regular expressions

install_dos='C:\tarnoviq-kill-loop'
install_unix="$WINEPREFIX/drive_c/tarnoviq-kill-loop"
game="$install_unix/Game"
archive="$SWITCHER_BUILD_DIR/generated/vosqenta.zip"
[[ -f $archive ]] || e2e_fail "no built archive at $archive"

watcher="$E2E_OUT/kill_at_event"
cc -O2 -Wall -o "$watcher" "$here/kill_at_event.c" || e2e_fail "cannot build the event watcher"

# ---- the program ------------------------------------------------------------------------

main=''
start_program() {
  e2e_start "$exe"
  main=$(e2e_wait_window "$E2E_MAIN_TITLE" 30) || e2e_fail "no main window"
}

# Waits up to 20 s for the kit's box; prints "WINDOW WIDTH HEIGHT".
wait_box() {
  local box _x _y w h
  box=$(e2e_wait_window "$E2E_BOX_TITLE" 20) || return 1
  read -r _x _y w h < <(e2e_geometry "$box") || return 1
  echo "$box $w $h"
}

# Clicks "确定" of the box BOX (W x H) and waits until it is gone.
close_box() {
  local box=$1 w=$2 h=$3
  # "确定" sits centred at the foot of the box, 28 pixels above its client area's bottom.
  e2e_click "$box" "$((w / 2))" "$((h - 31))"
  e2e_wait_window_gone "$box" 10 || e2e_fail "\"确定\" did not close the box"
}

button_x() { [[ $1 == use_old ]] && echo "$E2E_USE_OLD_X" || echo "$E2E_RESTORE_X"; }

# Clicks BUTTON and answers its box; puts the box's "WIDTH HEIGHT" in box_size.
box_size=''
switch_and_close() {
  local box w h
  e2e_click "$main" "$(button_x "$1")" "$E2E_BUTTONS_Y" || e2e_fail "click on $1"
  read -r box w h < <(wait_box) || e2e_fail "no box after $1"
  close_box "$box" "$w" "$h"
  box_size="$w $h"
}

# ---- the Game folder --------------------------------------------------------------------

# The names in the Game folder that are NAME in any letter case, one a line.
names_like() { find "$game" -maxdepth 1 -type f -iname "$1" -printf '%f\n'; }
count_lines() { [[ -z $1 ]] && echo 0 || wc -l <<<"$1"; }
names_archive() { tr -d '\r' <"$1" | grep -qx 'vosqenta.zip'; }
# "same" when file A holds the bytes of file B; "absent" when A is missing and B is "-".
compare() {
  if [[ ! -e $1 ]]; then [[ $2 == - ]] && echo same || echo different; return; fi
  [[ $2 != - ]] && cmp -s "$1" "$2" && echo same || echo different
}

# What each start puts in the Game folder: the list's name and bytes, the archive's name and
# bytes ("-": none).
declare -A start_list_name start_list start_archive_name start_archive
add_start() { start_list_name[$1]=$2 start_list[$1]=$3 start_archive_name[$1]=$4 start_archive[$1]=$5; }

set_start() {
  local s=$1
  rm -rf "$game" && mkdir -p "$game"
  cp "${start_list[$s]}" "$game/${start_list_name[$s]}"
  [[ ${start_archive[$s]} == - ]] || cp "${start_archive[$s]}" "$game/${start_archive_name[$s]}"
}

goal_list() { [[ $1 == use_old ]] && echo "$E2E_OUT/extended.txt" || echo "$E2E_OUT/stock.txt"; }
goal_archive() { [[ $1 == use_old ]] && echo "$archive" || echo -; }

broken=0 kills=0 states=0
report() {
  broken=$((broken + 1))
  e2e_log "BROKEN: $*"
  e2e_log "  Game folder: $(cd "$game" && ls -A | tr '\n' ' ')"
}

# After a kill of BUTTON from START: one whole list, the old or the new; an archive that is
# the old, the new or none where one of them is none; and a list that names the archive only
# where it is there in full.
check_after_kill() {
  local button=$1 s=$2 what=$3 lists archives list archive_file=
  states=$((states + 1))
  lists=$(names_like clientzips.txt)
  archives=$(names_like vosqenta.zip)
  if [[ $(count_lines "$lists") != 1 ]]; then
    report "$what: $(count_lines "$lists") files named ClientZips.txt"
    return
  fi
  list="$game/$lists"
  [[ -n $archives ]] && archive_file="$game/$(head -n1 <<<"$archives")"
  if [[ $(compare "$list" "${start_list[$s]}") != same && $(compare "$list" "$(goal_list "$button")") != same ]]; then
    report "$what: ClientZips.txt is neither the old list nor the new one"
  fi
  if [[ -n $archive_file ]]; then
    if [[ $(compare "$archive_file" "${start_archive[$s]}") != same &&
      $(compare "$archive_file" "$(goal_archive "$button")") != same ]]; then
      report "$what: vosqenta.zip is neither the old archive nor the new one"
    fi
  fi
  if names_archive "$list" && [[ -z $archive_file || $(compare "$archive_file" "$archive") != same ]]; then
    report "$what: ClientZips.txt names a missing archive"
  fi
}

# After the next switch of BUTTON: its "done" box, its files, nothing else in the folder.
check_after_next_switch() {
  local button=$1 what=$2 size=$3 lists archives others
  states=$((states + 1))
  lists=$(names_like clientzips.txt)
  archives=$(names_like vosqenta.zip)
  others=$(cd "$game" && ls -A | grep -vix -e clientzips.txt -e vosqenta.zip | tr '\n' ' ')
  [[ $size == "${done_size[$button]}" ]] || report "$what: the next switch's box is not its \"done\" box ($size)"
  [[ $(count_lines "$lists") == 1 && $(compare "$game/$lists" "$(goal_list "$button")") == same ]] ||
    report "$what: the next switch left no right ClientZips.txt"
  if [[ $button == use_old ]]; then
    [[ $(count_lines "$archives") == 1 && $(compare "$game/$archives" "$archive") == same ]] ||
      report "$what: the next switch left no right vosqenta.zip"
  else
    [[ -z $archives ]] || report "$what: the next switch left vosqenta.zip"
  fi
  [[ -z $others ]] || report "$what: left behind: $others"
}

# ---- the references ---------------------------------------------------------------------

rm -rf "$install_unix"
mkdir -p "$game"
e2e_clear_install_path
e2e_set_install_path "$install_dos"
start_program

# The lists as the program writes them (e2e.switching pins their bytes) and the size of each
# button's "done" box, from one clean switch each.
declare -A done_size
printf 'Other.zip\r\n' >"$game/ClientZips.txt"
switch_and_close restore
done_size[restore]=$box_size
cp "$game/ClientZips.txt" "$E2E_OUT/stock.txt"
switch_and_close use_old
done_size[use_old]=$box_size
cp "$game/ClientZips.txt" "$E2E_OUT/extended.txt"
{ cat "$E2E_OUT/stock.txt"; printf 'vosqenta.zip\r\n'; } >"$E2E_OUT/stock-and-archive.txt"
e2e_expect "the extended list: the stock list and vosqenta.zip" same \
  "$(compare "$E2E_OUT/extended.txt" "$E2E_OUT/stock-and-archive.txt")"
e2e_expect "the archive written" same "$(compare "$game/vosqenta.zip" "$archive")"
printf 'stale' >"$E2E_OUT/stale.zip"

add_start stock ClientZips.txt "$E2E_OUT/stock.txt" - -
add_start old ClientZips.txt "$E2E_OUT/extended.txt" vosqenta.zip "$archive"
add_start stock_wrong_case clientzips.txt "$E2E_OUT/stock.txt" VOSQENTA.ZIP "$E2E_OUT/stale.zip"
add_start old_wrong_case clientzips.txt "$E2E_OUT/extended.txt" VOSQENTA.ZIP "$archive"

# ---- the loop ---------------------------------------------------------------------------

log="$E2E_OUT/events.log"
: >"$log"
for button in use_old restore; do
  for s in stock old stock_wrong_case old_wrong_case; do
    n=1
    while :; do
      what="$button from $s, kill at change $n"
      ((n <= 60)) || e2e_fail "$button from $s: more than 60 changes in one switch"
      set_start "$s"
      echo "== $what" >>"$log"
      coproc WATCH { exec "$watcher" "$game" "$n" "$E2E_PID" "$log"; }
      read -r ready <&"${WATCH[0]}" && [[ $ready == ready ]] || e2e_fail "the watcher did not start"
      watch_pid=$WATCH_PID
      e2e_click "$main" "$(button_x "$button")" "$E2E_BUTTONS_Y" || e2e_fail "click ($what)"
      # Either the watcher kills the program, or the switch ends with its box first.
      outcome='' tries=400
      while [[ -z $outcome ]] && ((tries-- > 0)); do
        if [[ $(tail -n1 "$log") == killed ]]; then
          outcome=killed
        elif box=$(xdotool search --onlyvisible --name "$box_pattern" 2>/dev/null | head -n1) &&
          [[ -n $box ]]; then
          outcome=box
        else
          sleep 0.05
        fi
      done
      [[ -n $outcome ]] || e2e_fail "$what: neither a kill nor a box"
      if [[ $outcome == box ]]; then
        # The switch took fewer changes than n: every point of it has had its kill.
        kill "$watch_pid" 2>/dev/null
        wait "$watch_pid" 2>/dev/null
        read -r box w h < <(wait_box) || e2e_fail "$what: the box went away"
        close_box "$box" "$w" "$h"
        e2e_log "$button from $s: killed at each of its $((n - 1)) changes"
        break
      fi
      wait "$watch_pid" 2>/dev/null
      kills=$((kills + 1))
      e2e_wait_exit 10 || e2e_fail "$what: the program outlived its kill"
      e2e_wait_window_gone "$main" 10 || e2e_fail "$what: the killed program's window stayed"
      check_after_kill "$button" "$s" "$what"
      # The next switch, by a new copy: it must end as if nothing had happened.
      start_program
      switch_and_close "$button"
      check_after_next_switch "$button" "$what" "$box_size"
      n=$((n + 1))
    done
  done
done

e2e_focus "$main" && e2e_key Escape
e2e_wait_exit 15 || e2e_fail "the program did not end"
rm -rf "$install_unix"
e2e_clear_install_path
e2e_log "kill loop: $kills kills tried, $states states checked, $broken broken, in $((SECONDS - started)) s"
e2e_expect "broken states" 0 "$broken"
