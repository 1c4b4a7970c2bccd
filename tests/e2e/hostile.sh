#!/usr/bin/env bash
# Another program on the desktop against the running orlu.exe: forged system messages that
# carry pointers into nowhere must leave the island running and answering.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
HOSTILE=$ORLU_BUILD/windows/programs/hostile.exe
work=$(mktemp -d /tmp/orlu-hostile.XXXXXX)
island=""
finish() {
    [ -n "$island" ] && { "$WINE" "$PROBE" close 5000 >/dev/null 2>&1; kill "$island" 2>/dev/null; wait "$island" 2>/dev/null; }
    rm -rf "$work"
}
trap finish EXIT

start_island() {
    "$WINE" "$ORLU" >"$work/island.out" 2>"$work/island.err" &
    island=$!
    local i
    for i in $(seq 1 100); do
        "$WINE" "$PROBE" info 2>/dev/null | grep -q '^visible=1' && return 0
        sleep 0.2
    done
    return 1
}
running() { kill -0 "$island" 2>/dev/null; }

start_island
check island_started running

# WM_POWERBROADCAST / PBT_POWERSETTINGCHANGE with lParam 0x10, posted and then sent.
"$WINE" "$HOSTILE" power >"$work/power.txt" 2>&1
check island_survives_forged_power_setting grep -q '^alive=1' "$work/power.txt"
check island_still_running_after_power_setting running

# The settings window, opened by the island's own private message, then WM_DPICHANGED whose
# rectangle points nowhere, posted and sent: the window takes no rectangle it cannot read.
"$WINE" "$HOSTILE" dpi >"$work/dpi.txt" 2>&1
check settings_window_opened_by_the_private_message grep -q '^settings_window=1' "$work/dpi.txt"
check island_survives_forged_dpi_change grep -q '^alive=1' "$work/dpi.txt"
check island_still_running_after_dpi_change running
