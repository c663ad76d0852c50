#!/bin/sh
# SPDX-License-Identifier: MIT
# CTest's way into Windows programs: runs one under Wine, quietly. The prefix
# is the caller's WINEPREFIX (tools/windows/smoke.sh makes a fresh one).
WINEDEBUG=${WINEDEBUG:--all} exec wine "$@"
