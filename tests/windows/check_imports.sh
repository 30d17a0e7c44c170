#!/bin/sh
# Quillmark.exe must run from any folder on its own: it may import only DLLs that
# every Windows has, and none of the toolchain's runtime DLLs.
set -eu
exe=$1
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name/ {print toupper($3)}')
[ -n "$dlls" ] || { echo "no imports read from $exe"; exit 1; }
status=0
for d in $dlls; do
  case "$d" in
    KERNEL32.DLL|USER32.DLL|GDI32.DLL|GDIPLUS.DLL|COMCTL32.DLL|MSVCRT.DLL|ADVAPI32.DLL|SHELL32.DLL|OLE32.DLL|SHCORE.DLL) echo "ok   $d" ;;
    *) echo "not a system DLL: $d"; status=1 ;;
  esac
done
exit $status
