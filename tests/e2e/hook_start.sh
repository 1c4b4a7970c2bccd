#!/usr/bin/env bash
# What a hook child loads before it knows whether an island runs. The agents start one for
# every event, so with no island "--hook" and "--status" must load no more than any trivial
# program: kernel32 and the C runtime, never user32 (its window-station connection is most
# of a child's start) nor anything that pulls it in. With an island the window libraries
# load on first use and the event still arrives.
# Run by scripts/test with ORLU_BUILD, WINE, WINEPREFIX, DISPLAY and RESULTS set.
set -u
: "${ORLU_BUILD:?}" "${WINE:?}"
source "$(dirname "$0")/common.bash"
PROGRAMS=$ORLU_BUILD/windows/programs
FAKE=$PROGRAMS/fake_island.exe
WORK=$(mktemp -d "${RESULTS:-/tmp}/hook-start-e2e.XXXXXX")
BIN=$WORK/bin
mkdir -p "$BIN"
cp "$ORLU" "$BIN/orlu.exe"
CHILD=$BIN/orlu.exe
ISLAND_PID=""

win() { # a Linux path as Wine's Z: path
    local path
    path=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    printf 'Z:%s' "${path//\//\\}"
}
stop_island() {
    [ -n "$ISLAND_PID" ] || return 0
    kill "$ISLAND_PID" 2>/dev/null
    wait "$ISLAND_PID" 2>/dev/null
    ISLAND_PID=""
}
trap stop_island EXIT

# The libraries one run of the child loads, lower-case names one a line, from Wine's
# loader trace of the child's own process (the trace names the process on every line).
loaded_by_child() { # name, input, arguments...
    local name=$1 input=$2; shift 2
    WINEDEBUG=+pid,+loaddll timeout 60 "$WINE" "$CHILD" "$@" <"$input" >"$WORK/$name.out" 2>"$WORK/$name.trace"
    local pid
    pid=$(grep -m1 -F 'orlu.exe" at' "$WORK/$name.trace" | grep -m1 'loaddll:build_module Loaded' | cut -d: -f1)
    [ -n "$pid" ] || return 0
    grep "^$pid:.*:loaddll:build_module Loaded" "$WORK/$name.trace" |
        sed -E 's/.*\\([^\\"]+)".*/\1/' | tr 'A-Z' 'a-z' >"$WORK/$name.dlls"
    echo "$name loads: $(tr '\n' ' ' <"$WORK/$name.dlls")"
}
loads() { grep -qx "$2" "$WORK/$1.dlls" 2>/dev/null; }
loads_none_of() { # name, dlls...
    local name=$1 dll; shift
    [ -s "$WORK/$name.dlls" ] || return 1 # no trace read: the check proves nothing
    for dll in "$@"; do loads "$name" "$dll" && { echo "  $name loaded $dll"; return 1; }; done
    return 0
}
WINDOW_LIBRARIES=(user32.dll gdi32.dll win32u.dll imm32.dll combase.dll ole32.dll shell32.dll d2d1.dll)

# The import table itself: kernel32 and the C runtime; everything else loads on first use.
imports=$(x86_64-w64-mingw32-objdump -p "$ORLU" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
echo "orlu.exe imports: $(echo $imports)"
only_kernel32_and_the_c_runtime() {
    grep -qx kernel32.dll <<<"$imports" || return 1
    ! grep -Evx 'kernel32\.dll|msvcrt\.dll|ucrtbase\.dll|api-ms-win-crt-[a-z0-9-]+\.dll' <<<"$imports"
}
check imports_only_kernel32_and_the_c_runtime only_kernel32_and_the_c_runtime
# Sections that start on a page in the file are mapped as they stand; any other alignment
# makes Wine's loader read the whole image (4 MB) into memory at every start.
alignment=$(x86_64-w64-mingw32-objdump -p "$ORLU" | sed -n 's/^FileAlignment\s*//p')
check image_sections_are_page_aligned_in_the_file [ "$((16#${alignment:-0}))" -eq 4096 ]

printf '{"hook_event_name":"PreToolUse","session_id":"s1","cwd":"C:\\\\w","tool_name":"Bash","tool_input":{"command":"ls"}}' >"$WORK/pre.json"
printf '{"hook_event_name":"PermissionRequest","session_id":"s1","cwd":"C:\\\\w","tool_name":"Bash","tool_input":{"command":"rm -rf build"}}' >"$WORK/permission.json"
printf '{"session_id":"s1","model":{"display_name":"Opus"},"context_window":{"used_percentage":41.2}}' >"$WORK/status.json"
"$WINE" "$CHILD" --hook </dev/null >/dev/null 2>&1 # Wine's first start in a prefix is slow

# --- No island ---
loaded_by_child hook_pre "$WORK/pre.json" --hook
check no_island_pre_tool_use_loads_no_window_library loads_none_of hook_pre "${WINDOW_LIBRARIES[@]}"
check no_island_pre_tool_use_prints_nothing [ ! -s "$WORK/hook_pre.out" ]
loaded_by_child hook_permission "$WORK/permission.json" --hook
check no_island_permission_loads_no_window_library loads_none_of hook_permission "${WINDOW_LIBRARIES[@]}"
loaded_by_child codex_pre "$WORK/pre.json" --codex-hook
check no_island_codex_hook_loads_no_window_library loads_none_of codex_pre "${WINDOW_LIBRARIES[@]}"
loaded_by_child status "$WORK/status.json" --status
check no_island_status_loads_no_window_library loads_none_of status "${WINDOW_LIBRARIES[@]}"
check no_island_status_prints_its_line [ -s "$WORK/status.out" ]

# --- An island runs (the fake one, started from the child's path): the window libraries
# load when the child first looks for it, and the event arrives ---
: >"$WORK/log.txt"
mv "$CHILD" "$BIN/orlu.real"; cp "$FAKE" "$CHILD"
"$WINE" "$CHILD" --log "$(win "$WORK/log.txt")" --ready "$(win "$WORK/ready.txt")" --lifetime 60000 \
    --then 'answer:{"d":"allow"}' >/dev/null 2>&1 &
ISLAND_PID=$!
for _ in $(seq 100); do [ -s "$WORK/ready.txt" ] && break; sleep 0.1; done
mv "$CHILD" "$BIN/fake-island.exe"; mv "$BIN/orlu.real" "$CHILD"
loaded_by_child island_pre "$WORK/pre.json" --hook
check island_child_loads_user32_on_first_use loads island_pre user32.dll
check island_child_event_arrives grep -q '"e":"PreToolUse"' "$WORK/log.txt"
loaded_by_child island_permission "$WORK/permission.json" --hook
check island_permission_is_answered grep -q '"behavior":"allow"' "$WORK/island_permission.out"
stop_island
