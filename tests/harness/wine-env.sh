# Sourced (bash) by everything that runs a Windows exe under Wine for the tests. Each build
# folder gets its own Wine prefix, made once; while tests run, one Xvfb and one persistent
# wineserver serve them all, so a test exe starts in a fraction of a second instead of the
# seconds a cold wineserver needs.
#
# Two flavours, chosen by the build folder (CMake writes BUILD_DIR/wine-flavour):
#   x64    the system's wine64 runs the 64-bit build, natively (the default)
#   i686   the shipped 32-bit exe: the same wine64, from the private tree build/wine-i686 that
#          scripts/install-deps.sh sets up, starts 32-bit processes through Wine's 32-bit
#          loader under qemu-i386. Wine's own services stay native 64-bit.
# Both make a win64 prefix with the same settings.
#
#   source tests/harness/wine-env.sh [BUILD_DIR]    # else $SWITCHER_BUILD_DIR
#   harness_up        # make the prefix if needed, start Xvfb + wineserver, export DISPLAY
#   harness_running   # true when the Xvfb and wineserver recorded for this build folder live
#   harness_down      # stop everything harness_up started
#
# What is running is recorded in $HARNESS_STATE, so separate processes (ctest's set-up test,
# the tests, the clean-up test) share one Xvfb and one wineserver.

# shellcheck shell=bash
_harness_build=${1:-${SWITCHER_BUILD_DIR:-}}
if [[ -z $_harness_build ]]; then
  echo "wine-env: give the build folder as argument or in SWITCHER_BUILD_DIR" >&2
  return 1
fi
mkdir -p "$_harness_build" || return 1
SWITCHER_BUILD_DIR=$(cd "$_harness_build" && pwd) || return 1
export SWITCHER_BUILD_DIR
unset _harness_build

# Wine's own messages are off unless the caller asks for some (WINEDEBUG=err+all ... for one
# run); they go where the exe's output goes (an e2e script's app.log, a test's output).
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs while the prefix is made, and no menu entries written
# into the home folder for the prefix's programs.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX="$SWITCHER_BUILD_DIR/wineprefix"
export WINEARCH=win64

HARNESS_FLAVOUR=x64
[[ -f $SWITCHER_BUILD_DIR/wine-flavour ]] && HARNESS_FLAVOUR=$(<"$SWITCHER_BUILD_DIR/wine-flavour")
HARNESS_WINE_I686=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/wine-i686

# The 64-bit loader, called directly: Debian's `wine` wrapper looks for wine32 first and
# nags. For i686 it is the private tree's copy, beside the script that emulates 32-bit Wine.
if [[ $HARNESS_FLAVOUR == i686 ]]; then
  WINE=$HARNESS_WINE_I686/loader/usr/lib/wine/wine64
  if [[ ! -f $HARNESS_WINE_I686/ready || ! -x $WINE ]]; then
    echo "wine-env: no emulated 32-bit Wine in $HARNESS_WINE_I686; bash scripts/install-deps.sh sets it up" >&2
    return 1
  fi
elif [[ $HARNESS_FLAVOUR != x64 ]]; then
  echo "wine-env: unknown Wine flavour \"$HARNESS_FLAVOUR\" in $SWITCHER_BUILD_DIR/wine-flavour" >&2
  return 1
elif [[ -x /usr/lib/wine/wine64 ]]; then
  WINE=/usr/lib/wine/wine64
else
  WINE=$(command -v wine64 || command -v wine) || { echo "wine-env: wine64 not found" >&2; return 1; }
fi
# Debian's `wineserver` wrapper forces -p0 (exit as soon as the last client goes); the
# harness wants to choose the persistence itself. Wine reads WINESERVER when it starts one.
if [[ -x /usr/lib/wine/wineserver64 ]]; then
  WINESERVER=/usr/lib/wine/wineserver64
else
  WINESERVER=$(command -v wineserver64 || command -v wineserver) || { echo "wine-env: wineserver not found" >&2; return 1; }
fi
export WINE WINESERVER HARNESS_FLAVOUR

HARNESS_STATE="$SWITCHER_BUILD_DIR/wine-harness.state"
HARNESS_LOG_DIR="$SWITCHER_BUILD_DIR/wine-harness"
HARNESS_SCREEN=1366x768x24
_HARNESS_READY_STAMP="$WINEPREFIX/.switcher-prefix-ready"

# True when PID is alive and is the program NAME (guards against a recycled pid).
_harness_is() {
  local pid=$1 name=$2 comm
  [[ -n $pid ]] && comm=$(cat "/proc/$pid/comm" 2>/dev/null) && [[ $comm == "$name" ]]
}

_harness_load_state() {
  [[ -f $HARNESS_STATE ]] || return 1
  XVFB_PID='' WINESERVER_PID='' HARNESS_DISPLAY=''
  local key value
  while IFS='=' read -r key value; do
    case $key in
      XVFB_PID) XVFB_PID=$value ;;
      WINESERVER_PID) WINESERVER_PID=$value ;;
      HARNESS_DISPLAY) HARNESS_DISPLAY=$value ;;
    esac
  done <"$HARNESS_STATE"
}

_harness_write_state() {
  printf 'XVFB_PID=%s\nWINESERVER_PID=%s\nHARNESS_DISPLAY=%s\n' \
    "$XVFB_PID" "$WINESERVER_PID" "$HARNESS_DISPLAY" >"$HARNESS_STATE.tmp" &&
    mv "$HARNESS_STATE.tmp" "$HARNESS_STATE"
}

harness_running() {
  XVFB_PID='' WINESERVER_PID='' HARNESS_DISPLAY=''
  _harness_load_state || return 1
  _harness_is "$XVFB_PID" Xvfb && _harness_is "$WINESERVER_PID" "${WINESERVER##*/}" || return 1
  export DISPLAY=$HARNESS_DISPLAY
}

# True when PID has ended, collected or not (a child of this shell whose exit code a caller
# may still want to `wait` for stays a zombie until then).
_harness_gone() {
  [[ ! -d /proc/$1 || $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) == Z ]]
}

# Waits up to SECONDS for PID to end; true when it did.
_harness_wait_gone() {
  local pid=$1 tenths=$(($2 * 10))
  while ((tenths-- > 0)); do
    _harness_gone "$pid" && return 0
    sleep 0.1
  done
  return 1
}

_harness_stop() {
  local pid=$1 name=$2
  _harness_is "$pid" "$name" || return 0
  kill -TERM "$pid" 2>/dev/null
  _harness_wait_gone "$pid" 5 || { kill -KILL "$pid" 2>/dev/null; _harness_wait_gone "$pid" 2; }
}

# Starts Xvfb on the first display number from 50 on that nobody holds, and waits until it
# accepts clients (Xvfb writes the number to -displayfd once it does).
_harness_start_xvfb() {
  local n ready="$HARNESS_LOG_DIR/xvfb.displayfd" tenths
  for ((n = 50; n < 250; n++)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    : >"$ready"
    # setsid and own stdio: ctest waits for every holder of a test's output pipe, and the
    # server must outlive the set-up test that started it.
    setsid Xvfb ":$n" -screen 0 "$HARNESS_SCREEN" -nolisten tcp -displayfd 3 \
      3>"$ready" </dev/null >>"$HARNESS_LOG_DIR/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for ((tenths = 0; tenths < 100; tenths++)); do
      if [[ -s $ready ]]; then
        HARNESS_DISPLAY=":$n"
        export DISPLAY=$HARNESS_DISPLAY
        return 0
      fi
      # Gone: it lost a race for this number, so try the next. (Until it reaches exec the
      # child is named bash or setsid, so its name says nothing yet.)
      _harness_gone "$XVFB_PID" && break
      sleep 0.1
    done
    _harness_stop "$XVFB_PID" Xvfb
    XVFB_PID=''
  done
  echo "wine-env: could not start Xvfb:" >&2
  tail -n 20 "$HARNESS_LOG_DIR/xvfb.log" >&2
  return 1
}

# Multi-string registry data as regedit's hex(7) list: UTF-16LE strings, each NUL-ended,
# and one more NUL to close the list.
_harness_hex7() {
  local s
  for s in "$@"; do printf '%s\0' "$s"; done | { cat; printf '\0'; } |
    iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -s ' \n' ',' | sed 's/^,//; s/,$//'
}

# Registry settings of the prefix, as a Unicode .reg file.
# Chinese text needs a font with CJK glyphs: the program asks for "微软雅黑", and Wine's own
# dialog fonts (Tahoma and what "MS Shell Dlg" maps to) have none, so those link to
# WenQuanYi Micro Hei for the glyphs they lack.
_harness_prefix_reg() {
  local face="WenQuanYi Micro Hei" link dlg
  link=$(_harness_hex7 "wqy-microhei.ttc,$face")
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
    printf '"%s"="%s"\r\n' "微软雅黑" "$face" "Microsoft YaHei" "$face"
    printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\r\n'
    for dlg in "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI" "Microsoft Sans Serif"; do
      printf '"%s"=hex(7):%s\r\n' "$dlg" "$link"
    done
    # With no window manager to draw them, Wine must draw captions and frames itself;
    # otherwise the X window of a captioned window is its client area alone and the screen
    # shows neither caption nor frame.
    # Unmanaged windows: with no window manager to answer, Wine would wait two seconds for
    # one at every window's destruction.
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Decorated"="N"\r\n"Managed"="N"\r\n'
  } | { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; }
}

# Makes the prefix once per build folder. It runs under a short-lived wineserver of its own
# and waits for it to exit, so the registry is on disk before the prefix counts as made.
_harness_make_prefix() {
  [[ -f $_HARNESS_READY_STAMP ]] && return 0
  rm -rf "$WINEPREFIX"
  local log="$HARNESS_LOG_DIR/prefix.log" reg="$HARNESS_LOG_DIR/prefix.reg"
  echo "wine-env: making the Wine prefix $WINEPREFIX" >&2
  "$WINE" wineboot -i </dev/null >>"$log" 2>&1 || { echo "wine-env: wineboot -i failed:" >&2; tail -n 20 "$log" >&2; return 1; }
  # The 32-bit half of the prefix is made by 32-bit processes, so under the emulator; when
  # they cannot start, wineboot still succeeds and leaves syswow64 empty.
  if [[ $HARNESS_FLAVOUR == i686 && ! -f $WINEPREFIX/drive_c/windows/syswow64/kernel32.dll ]]; then
    echo "wine-env: the emulated 32-bit Wine did not fill the prefix's syswow64:" >&2
    tail -n 20 "$log" >&2
    return 1
  fi
  _harness_prefix_reg >"$reg"
  # A fresh prefix maps Z: to /.
  "$WINE" regedit /S "Z:${reg//\//\\}" </dev/null >>"$log" 2>&1 || { echo "wine-env: registry import failed:" >&2; tail -n 20 "$log" >&2; return 1; }
  "$WINESERVER" -w
  touch "$_HARNESS_READY_STAMP"
}

_harness_start_wineserver() {
  local tenths socket up=0
  setsid "$WINESERVER" -f -p </dev/null >>"$HARNESS_LOG_DIR/wineserver.log" 2>&1 &
  WINESERVER_PID=$!
  # The server works in the folder of its socket; where that folder is differs between
  # builds (Debian's lies in a random /tmp/wine-XXXXXX), so look through the server itself.
  # Until the child has reached exec it is still this shell's copy (named bash or setsid, in
  # this shell's folder), which on a busy machine can last a while: so wait for the socket
  # of the server itself, and give up early only when the process is gone.
  socket=/proc/$WINESERVER_PID/cwd/socket
  for ((tenths = 0; tenths < 300; tenths++)); do
    if _harness_is "$WINESERVER_PID" "${WINESERVER##*/}" && [[ -S $socket ]]; then
      up=1
      break
    fi
    _harness_gone "$WINESERVER_PID" && break
    sleep 0.1
  done
  if ((!up)); then
    echo "wine-env: wineserver did not start:" >&2
    tail -n 20 "$HARNESS_LOG_DIR/wineserver.log" >&2
    return 1
  fi
  # Start Wine's own services now, so the first test does not wait for them. A test that
  # finds them missing starts them itself, so a failure here costs time, nothing more.
  setsid "$WINE" wineboot </dev/null >>"$HARNESS_LOG_DIR/wineserver.log" 2>&1 ||
    echo "wine-env: starting Wine's services failed ($?), tests will start them" >&2
  return 0
}

harness_up() {
  harness_running && return 0
  harness_down # whatever a crashed run left
  mkdir -p "$HARNESS_LOG_DIR" || return 1
  # Under job control a background job leads its own process group, and setsid would then
  # fork, leaving $! naming a process that is already gone.
  local monitor=0 ok=0
  [[ $- == *m* ]] && monitor=1 && set +m
  _harness_start_xvfb && _harness_make_prefix && _harness_start_wineserver && _harness_write_state && ok=1
  ((monitor)) && set -m
  ((ok)) && return 0
  harness_down
  return 1
}

# Stops what the state file (or, after a failed harness_up, this shell) knows of.
harness_down() {
  _harness_load_state
  # -k ends every Wine process of this prefix, then the server; harmless when none runs.
  [[ -d $WINEPREFIX ]] && "$WINESERVER" -k >/dev/null 2>&1
  if [[ -n ${WINESERVER_PID:-} ]]; then
    _harness_wait_gone "$WINESERVER_PID" 5 || _harness_stop "$WINESERVER_PID" "${WINESERVER##*/}"
  fi
  _harness_stop "${XVFB_PID:-}" Xvfb
  rm -f "$HARNESS_STATE"
  XVFB_PID='' WINESERVER_PID='' HARNESS_DISPLAY=''
  return 0
}

# A shell that sources this while the harness runs gets its display at once.
harness_running || true
