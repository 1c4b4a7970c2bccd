# Shared by the end-to-end scripts (sourced, not run; scripts/test runs only *.sh here).
ORLU=$ORLU_BUILD/windows/orlu.exe
PROBE=$ORLU_BUILD/windows/programs/window_probe.exe

check() { # name, condition...
    local name=$1; shift
    if "$@"; then echo "PASS $name"; else echo "FAIL $name"; fi
}
