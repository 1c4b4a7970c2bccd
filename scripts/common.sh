# Shared settings for the project's scripts; sourced, not run.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${ORLU_BUILD_DIR:-$ROOT/build}
export WINEPREFIX=${ORLU_WINEPREFIX:-$ROOT/.wine}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
# Without a sound card (no ALSA device, no PulseAudio server) Wine's audio drivers would
# only print ALSA's complaints on every start: they are left out, and sounds stay silent.
if [ ! -d /dev/snd ] && [ ! -S "${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pulse/native" ]; then
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv=d;winepulse.drv=d"
fi
export WINEARCH=win64
# Mesa's software rasteriser draws on the calling thread instead of waking eight of its own.
export LP_NUM_THREADS=0
WINE=/usr/lib/wine/wine64
[ -x "$WINE" ] || WINE=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)

say() { printf '%s\n' "$*" >&2; }

# Starts Xvfb on a free display when none is set; stop_display undoes it. The server runs in
# a process group of its own, so that Ctrl+C in the terminal does not take the display away
# from under Wine: the script's trap stops Wine first, then the display.
ORLU_STARTED_XVFB=""
# start_display [XVFB ARGS...]: on $DISPLAY when set, else on a virtual display of our own
# started with the extra arguments.
start_display() {
    if [ -n "${DISPLAY:-}" ]; then return 0; fi
    local n monitor=""
    for n in $(seq 90 140); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        [[ $- == *m* ]] || { monitor=1; set -m; }
        Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp "$@" >/dev/null 2>&1 &
        ORLU_STARTED_XVFB=$!
        [ -z "$monitor" ] || set +m
        export DISPLAY=":$n"
        local i
        for i in $(seq 1 50); do
            # Ours, not one that another script started on the same number a moment earlier.
            [ -e "/tmp/.X11-unix/X$n" ] && [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$ORLU_STARTED_XVFB" ] &&
                return 0
            kill -0 "$ORLU_STARTED_XVFB" 2>/dev/null || break
            sleep 0.1
        done
        kill "$ORLU_STARTED_XVFB" 2>/dev/null
        ORLU_STARTED_XVFB=""
        unset DISPLAY
    done
    say "could not start a virtual display (Xvfb)"
    return 1
}

stop_display() {
    if [ -n "$ORLU_STARTED_XVFB" ]; then
        kill "$ORLU_STARTED_XVFB" 2>/dev/null
        wait "$ORLU_STARTED_XVFB" 2>/dev/null
        ORLU_STARTED_XVFB=""
    fi
}

stop_wine() {
    WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true
    WINEPREFIX="$WINEPREFIX" wineserver -w 2>/dev/null || true # gone before the display goes
}
