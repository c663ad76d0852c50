#!/bin/sh
# SPDX-License-Identifier: MIT
# CTest's way into Windows programs: runs one under Wine, quietly. The prefix
# is the caller's WINEPREFIX (tools/windows/smoke.sh makes a fresh one).
#
# Under a heavy load Wine now and then fails to start a program at all: the
# run ends at once with an error and not one byte printed, not even the test
# runner's first line. Such a run is tried once more. A run that printed
# anything, or ended well, stands as it is.
export WINEDEBUG="${WINEDEBUG:--all}"
out=$(mktemp) && err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT
for try in 1 2; do
  wine "$@" > "$out" 2> "$err"
  rc=$?
  if [ "$rc" -eq 0 ] || [ -s "$out" ]; then break; fi
  [ "$try" = 1 ] && echo "wine-run: $1 ended with $rc before printing anything; once more" >&2
done
cat "$out"
cat "$err" >&2
exit "$rc"
