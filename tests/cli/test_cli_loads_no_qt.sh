#!/bin/sh
# test_cli_loads_no_qt.sh PROGRAM
# Fails when PROGRAM, or any library it loads, needs a library of Qt.
set -u
program=$1
if ! libraries=$(ldd "$program"); then
  echo "ldd could not list what $program loads" >&2
  exit 1
fi
# A listing without the C library is no listing of a program's libraries.
if ! printf '%s\n' "$libraries" | grep -q 'libc\.so'; then
  echo "ldd gave no libraries for $program:" >&2
  printf '%s\n' "$libraries" >&2
  exit 1
fi
if printf '%s\n' "$libraries" | grep -i 'libQt'; then
  echo "$program loads Qt (above)" >&2
  exit 1
fi
exit 0
