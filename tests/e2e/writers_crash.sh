#!/usr/bin/env bash
# The file writers killed at random moments under Wine (MoveFileExW): settings.txt, a data
# file and a Claude Code settings.json are always the old or the new version, byte for
# byte. CRASH_KILLS (default 100) kills per file.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
work=$(mktemp -d /tmp/orlu-crash.XXXXXX)
trap 'rm -rf "$work"' EXIT
start=$(date +%s)
"$WINE" "$ORLU_BUILD/windows/programs/writer_crash.exe" run "${CRASH_KILLS:-100}" "Z:${work//\//\\}" >"$work/out.txt" 2>&1
rc=$?
tr -d '\r' <"$work/out.txt"
echo "crash test: $(( $(date +%s) - start )) s"
no_torn_file() { [ "$rc" -eq 0 ] && tr -d '\r' <"$work/out.txt" | grep -q '^torn=0$'; }
check writers_killed_leave_no_torn_file no_torn_file
check writers_were_killed_mid_write bash -c "tr -d '\r' <'$work/out.txt' | awk '/kills=/ { split(\$6, m, \"=\"); if (m[2] > 0) ok = 1 } END { exit !ok }'"
