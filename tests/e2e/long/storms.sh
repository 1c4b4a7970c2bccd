#!/usr/bin/env bash
# The long form of the storms of tests/e2e/hostile.sh: the same storms at the island open on
# each of its pages, STORM_MESSAGES (default 2000) messages per page, once for each seed of
# STORM_SEEDS (default "20261216 1 2 3"). scripts/test runs only the standing form.
set -u
here=$(dirname "${BASH_SOURCE[0]}")
export STORM_MESSAGES=${STORM_MESSAGES:-2000}
for seed in ${STORM_SEEDS:-20261216 1 2 3}; do
    echo "seed $seed"
    STORM_SEED=$seed bash "$here/../hostile.sh"
done
