#!/usr/bin/env bash
# The shipped exe must start on a clean 32-bit Windows: a PE32 GUI program that imports only
# DLLs every Windows has (no MinGW runtime DLL), with every asset inside, within 1 MiB.
set -u
exe=$1 objdump=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -f $exe ]] || fail "no exe at $exe"
headers=$("$objdump" -p "$exe") || fail "objdump could not read $exe"
grep -q "^Magic.*010b" <<<"$headers" || fail "not a 32-bit PE (PE32)"
grep -q "^Subsystem.*00000002" <<<"$headers" || fail "not a GUI subsystem program"
system_dlls='^(ADVAPI32|GDI32|gdiplus|KERNEL32|msvcrt|ole32|OLEAUT32|USER32|SHELL32|SHLWAPI|COMCTL32|UxTheme)\.dll$'
while read -r dll; do
  [[ $dll =~ $system_dlls ]] || fail "imports $dll, which a clean Windows does not have"
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
# asInvoker: no silent VirtualStore redirection of writes under Program Files; no dpiAware.
grep -qa 'requestedExecutionLevel level="asInvoker"' "$exe" || fail "no asInvoker manifest"
! grep -qai 'dpiAware' "$exe" || fail "the manifest declares DPI awareness"
size=$(stat -c %s "$exe")
((size <= 1048576)) || fail "$size bytes, over 1 MiB"
echo "ok: PE32 GUI, system DLLs only, $size bytes"
