#!/usr/bin/env bash
# What the end-to-end checks stand on: Tesseract reads the open island's date line off the
# screen, and the web services' stand-in answers the program's own web client through the
# ORLU_WEB_BASE seam and records what it asked. Prints PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
work=$(mktemp -d /tmp/orlu-screen-text.XXXXXX)
island=""
cleanup() {
    [ -n "$island" ] && "$WINE" "$PROBE" close 5000 >/dev/null 2>&1
    stop_web_server
    rm -rf "$work"
}
trap cleanup EXIT

start_web_server "$(dirname "${BASH_SOURCE[0]}")/fixtures/web"
check web_server_started [ -n "$WEB_PORT" ]
SEAM_PROBE=$ORLU_BUILD/windows/programs/web_seam_probe.exe
"$WINE" "$SEAM_PROBE" rates >"$work/rates.txt" 2>&1
check web_client_reaches_the_stand_in grep -q '^json={"result":"success"' "$work/rates.txt"
check stand_in_records_the_request web_requested "GET /v6/latest/USD HTTP/1.1"
"$WINE" "$SEAM_PROBE" translate >"$work/translate.txt" 2>&1
check stand_in_answers_404_without_a_fixture grep -q '^failed' "$work/translate.txt"
check stand_in_records_the_query web_requested "GET /get?q=good%20morning&langpair=en%7Cfa HTTP/1.1"
stop_web_server

# The open island in English: its date line reads "Wed 16 Dec 2026   1:05 AM".
ORLU_EXPANDED=1 "$WINE" "$ORLU" >"$work/orlu.out" 2>&1 &
island=$!
wait_island_shown
today=$(date +'%a %-d %b %Y')
# Read again until the opening springs have settled (later on a busy machine). Spaces are
# compared away, since the recogniser sometimes runs "16 Dec" together, and so is the
# difference between a one and a narrow letter, which it reads "Fri 18" as "Fril8" by.
as_read() { local t=${1// /}; tr 'lI|' '111' <<<"$t"; }
reads_today() { text=$(island_text date-line eng); grep -qF "$(as_read "$today")" <<<"$(as_read "$text")"; }
text=""
check date_line_reads_today within 20 reads_today
echo "read: $text"
exit 0
