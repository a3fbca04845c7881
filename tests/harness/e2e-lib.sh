# Sourced (bash) by end-to-end test scripts: they start the real exe under Wine on the
# harness's Xvfb and drive it the way a person would, with the mouse and keyboard, then read
# the screen. ctest runs such a script as `bash SCRIPT BUILD_DIR EXE`.
#
#   source "$SWITCHER_HARNESS_DIR/e2e-lib.sh"; e2e_init "$1"
#   e2e_start "$2" [ARGS...]                      # sets E2E_PID
#   wid=$(e2e_wait_window "Title" [SECONDS])      # exact title; visible windows only
#   read -r x y w h < <(e2e_geometry "$wid")
#   e2e_click "$wid" X Y [BUTTON]                 # X, Y relative to the window
#   e2e_focus "$wid"; e2e_key Escape              # keysyms as xdotool names them
#   e2e_screenshot out.png; read -r r g b < <(e2e_pixel out.png X Y)
#   e2e_window_pixel "$wid" X Y                   # "R G B" inside the window, fresh screenshot
#   e2e_wait_pixel "$wid" X Y "R G B" [SECONDS]   # until painted so
#   e2e_shoot_settled "$wid" X Y W H out.png      # that part of the window, once painted
#   e2e_ink same ref.png seen.png                 # text read off pictures (harness/ink.py)
#   e2e_wait_window_gone "$wid" [SECONDS]
#   e2e_wait_exit [SECONDS]                       # sets E2E_EXIT_CODE (not in $(...)!)
#   e2e_expect "what" EXPECTED ACTUAL             # fails the test on a mismatch
#
# Xvfb here runs no window manager: nothing moves or decorates a window (Wine draws any
# frame itself), so the geometry X reports is the window's own rectangle; and nothing hands
# out the keyboard focus, so keys go to the window under the pointer until e2e_focus.

# shellcheck shell=bash
_e2e_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Set here, read by the scripts that source this.
# shellcheck disable=SC2034
E2E_PID='' E2E_EXIT_CODE=''
_E2E_OWN_HARNESS=0

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

e2e_log() {
  echo "e2e: $*" >&2
}

# Loads the Wine environment of BUILD_DIR and makes sure the harness runs: under ctest the
# wine_up fixture started it; a script run by hand starts its own and stops it at the end.
e2e_init() {
  local build=${1:?e2e_init BUILD_DIR}
  # shellcheck source=tests/harness/wine-env.sh
  source "$_e2e_lib_dir/wine-env.sh" "$build" || exit 1
  if ! harness_running; then
    harness_up || e2e_fail "could not start the Wine harness"
    _E2E_OWN_HARNESS=1
  fi
  # This run's pictures and logs only, so a failure's are not mixed with an earlier run's.
  E2E_OUT="$SWITCHER_BUILD_DIR/e2e-out/$(basename "$0" .sh)"
  rm -rf "$E2E_OUT"
  mkdir -p "$E2E_OUT"
  trap _e2e_cleanup EXIT
}

_e2e_cleanup() {
  local rc=$?
  # A failing test leaves a picture of the screen as it was.
  if ((rc != 0)) && [[ -n ${DISPLAY:-} ]]; then
    e2e_screenshot "$E2E_OUT/failure.png" 2>/dev/null && e2e_log "screen at failure: $E2E_OUT/failure.png"
  fi
  if [[ -n $E2E_PID ]] && kill -0 "$E2E_PID" 2>/dev/null; then
    kill -TERM "$E2E_PID" 2>/dev/null
    _harness_wait_gone "$E2E_PID" 3 || kill -KILL "$E2E_PID" 2>/dev/null
  fi
  ((_E2E_OWN_HARNESS)) && harness_down
  exit "$rc"
}

# Starts EXE under Wine in the background; its output goes to $E2E_OUT/app.log.
e2e_start() {
  local exe=${1:?e2e_start EXE [ARGS...]}
  shift
  [[ -f $exe ]] || e2e_fail "no such exe: $exe"
  "$WINE" "$exe" "$@" </dev/null >>"$E2E_OUT/app.log" 2>&1 &
  E2E_PID=$!
  E2E_EXIT_CODE=''
}

# xdotool matches names as case-insensitive extended regular expressions; this makes TITLE
# match itself, whole, and nothing else.
_e2e_name_pattern() {
  printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\\.^$*+?(){}|]/\\&/g')"
}

# Prints the id of the first visible window titled exactly TITLE, waiting up to SECONDS
# (default 20) for it to appear. Polls itself: `xdotool search --sync` looks only every
# half second.
e2e_wait_window() {
  local title=${1:?e2e_wait_window TITLE [SECONDS]} tenths=$((${2:-20} * 10)) pattern ids
  pattern=$(_e2e_name_pattern "$title")
  while ((tenths-- > 0)); do
    ids=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null) && [[ -n $ids ]] &&
      { head -n1 <<<"$ids"; return 0; }
    sleep 0.1
  done
  e2e_log "no visible window \"$title\" after ${2:-20}s"
  return 1
}

# Waits up to SECONDS (default 10) until the window WID is no longer shown (unmapped or
# destroyed).
e2e_wait_window_gone() {
  local wid=${1:?e2e_wait_window_gone WID [SECONDS]} tenths=$((${2:-10} * 10))
  while ((tenths-- > 0)); do
    xwininfo -id "$wid" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
    sleep 0.1
  done
  e2e_log "window $wid still shown"
  return 1
}

# Prints "X Y WIDTH HEIGHT" of window WID, X and Y on the screen.
e2e_geometry() {
  local wid=${1:?e2e_geometry WID} X='' Y='' WIDTH='' HEIGHT='' line
  while IFS= read -r line; do
    case $line in X=* | Y=* | WIDTH=* | HEIGHT=*) declare "$line" ;; esac
  done < <(xdotool getwindowgeometry --shell "$wid" 2>/dev/null)
  [[ -n $WIDTH ]] || { e2e_log "no geometry for window $wid"; return 1; }
  echo "$X $Y $WIDTH $HEIGHT"
}

# Moves the pointer to (X, Y) inside window WID and clicks BUTTON (1 left, 2 middle,
# 3 right; default 1) with real (XTEST) events, as Wine ignores synthetic ones.
e2e_click() {
  local wid=${1:?e2e_click WID X Y [BUTTON]} x=${2:?} y=${3:?} button=${4:-1} wx wy _
  read -r wx wy _ < <(e2e_geometry "$wid") || return 1
  xdotool mousemove "$((wx + x))" "$((wy + y))" click "$button"
}

# Gives window WID the keyboard focus; with no window manager nobody else will.
e2e_focus() {
  local wid=${1:?e2e_focus WID} tenths=30
  xdotool windowfocus "$wid" 2>/dev/null
  while ((tenths-- > 0)); do
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$wid" ]] && return 0
    sleep 0.1
  done
  e2e_log "window $wid did not take the focus"
  return 1
}

# Presses and releases each key (xdotool keysyms, with modifiers as in "shift+Escape") on
# whatever window has the focus.
e2e_key() {
  xdotool key --delay 50 "$@"
}

# Saves the whole screen as a PNG.
e2e_screenshot() {
  local out=${1:?e2e_screenshot OUT.png}
  import -window root "png:$out" 2>/dev/null ||
    { xwd -root -silent | convert xwd:- "png:$out"; }
}

# Prints "R G B" (0-255) of the pixel at (X, Y) of PNG.
e2e_pixel() {
  local png=${1:?e2e_pixel PNG X Y} x=${2:?} y=${3:?}
  convert "$png" -format "%[fx:int(255*p{$x,$y}.r+0.5)] %[fx:int(255*p{$x,$y}.g+0.5)] %[fx:int(255*p{$x,$y}.b+0.5)]\n" info:
}

# Waits up to SECONDS (default 5) until the pixel at (X, Y) inside window WID is "R G B": a
# window shows before the program has painted it. On a timeout prints the last colour seen.
e2e_wait_pixel() {
  local wid=${1:?e2e_wait_pixel WID X Y "R G B" [SECONDS]} x=${2:?} y=${3:?} want=${4:?} tenths=$((${5:-5} * 10)) got=''
  while ((tenths-- > 0)); do
    got=$(e2e_window_pixel "$wid" "$x" "$y") && [[ $got == "$want" ]] && return 0
    sleep 0.1
  done
  echo "$got"
  return 1
}

# Screenshot, then "R G B" of the pixel at (X, Y) inside window WID.
e2e_window_pixel() {
  local wid=${1:?e2e_window_pixel WID X Y} x=${2:?} y=${3:?} wx wy _ shot="$E2E_OUT/pixel.png"
  read -r wx wy _ < <(e2e_geometry "$wid") || return 1
  e2e_screenshot "$shot" && e2e_pixel "$shot" "$((wx + x))" "$((wy + y))"
}

# Saves to OUT the rectangle W x H at (X, Y) inside window WID once two screenshots in a row
# agree on it and it is not of one colour (a window shows before it has painted, black),
# trying for up to SECONDS (default 6).
e2e_shoot_settled() {
  local wid=${1:?e2e_shoot_settled WID X Y W H OUT [SECONDS]} x=${2:?} y=${3:?} w=${4:?} h=${5:?} out=${6:?}
  local tries=$((${7:-6} * 5)) wx wy _ prev="$E2E_OUT/settle-prev.png"
  read -r wx wy _ < <(e2e_geometry "$wid") || return 1
  rm -f "$prev"
  while ((tries-- > 0)); do
    import -window root -crop "${w}x${h}+$((wx + x))+$((wy + y))" +repage "png:$out" 2>/dev/null || return 1
    if [[ -f $prev && $(compare -metric AE "$out" "$prev" null: 2>&1) == 0 &&
      $(convert "$out" -format %k info:) -gt 1 ]]; then
      rm -f "$prev"
      return 0
    fi
    cp "$out" "$prev"
    sleep 0.2
  done
  e2e_log "window $wid did not settle within ${7:-6}s"
  return 1
}

# Text read off pictures, with Debian's Python and PIL: see tests/harness/ink.py.
e2e_ink() { /usr/bin/python3 "$_e2e_lib_dir/ink.py" "$@"; }

# Waits up to SECONDS (default 10) for the exe started by e2e_start to end and puts its exit
# code in E2E_EXIT_CODE (Windows' code modulo 256: -1 reads 255). Call it directly, not in
# $(...): only this shell can collect its child's exit code.
e2e_wait_exit() {
  local seconds=${1:-10}
  [[ -n $E2E_PID ]] || e2e_fail "e2e_wait_exit: nothing started"
  if ! _harness_wait_gone "$E2E_PID" "$seconds"; then
    e2e_log "process $E2E_PID still running after ${seconds}s"
    return 1
  fi
  wait "$E2E_PID"
  # shellcheck disable=SC2034 # read by the calling script
  E2E_EXIT_CODE=$?
  E2E_PID=''
  return 0
}

# What the program shows, as the scripts find it: the window titles, and the centres of
# "使用旧版界面" and "恢复官方界面" inside the main window.
# shellcheck disable=SC2034 # read by the scripts that source this
E2E_MAIN_TITLE='Tarnoviq还原界面' E2E_BOX_TITLE='Tarnoviq提示 :' E2E_SYSTEM_TITLE='系统提示'
# shellcheck disable=SC2034
E2E_USE_OLD_X=104 E2E_RESTORE_X=296 E2E_BUTTONS_Y=350

# The game's install folder as the registry's 32-bit view records it, where the program
# looks. Wine reads reg's command line in the locale's charset: UTF-8 keeps Chinese intact.
E2E_LOL_KEY='HKLM\Software\Tencent\LOL'
e2e_reg32() { LC_ALL=C.UTF-8 "$WINE" reg "$@" /reg:32 </dev/null >>"$E2E_OUT/reg.log" 2>&1; }
e2e_reg64() { LC_ALL=C.UTF-8 "$WINE" reg "$@" /reg:64 </dev/null >>"$E2E_OUT/reg.log" 2>&1; }
e2e_set_install_path() {
  e2e_reg32 add "$E2E_LOL_KEY" /v InstallPath /t REG_SZ /d "$1" /f || e2e_fail "reg add \"$1\" failed"
}
e2e_clear_install_path() { e2e_reg32 delete "$E2E_LOL_KEY" /f || true; }

e2e_expect() {
  local what=$1 expected=$2 actual=$3
  [[ $expected == "$actual" ]] || e2e_fail "$what: expected \"$expected\", got \"$actual\""
  e2e_log "ok: $what = \"$actual\""
}
