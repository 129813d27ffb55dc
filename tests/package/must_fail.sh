#!/usr/bin/env bash
# Each check of the archives must fail on the fault it is there to catch: it
# must exit with 1 and say what the fault is. One case a check, each on a
# fault that make_packages.sh made:
#   must_fail.sh shows-where <archive> <its folder packed by CMake's tar>
set -euo pipefail

here=$(dirname "$0")
case=$1
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT

fail() {
    echo "$case: $*" >&2
    exit 1
}
# Runs a check, shows what it said, and fails unless it exited with 1.
run_check() {
    local status=0
    "$here/$1" "${@:2}" >"$out" 2>&1 || status=$?
    cat "$out"
    ((status == 1)) || fail "$1 exited with $status, not 1"
}
# Fails unless what the check said has a line that grep finds with <options> <pattern>.
expect() {
    grep -q "$@" -- "$out" || fail "the check did not say: ${*: -1}"
}

case $case in
shows-where)
    # The same files, listed in another order and with the packer as owner.
    run_check check_reproducible.sh "$@"
    if command -v diffoscope >/dev/null; then
        expect -F "file list"
    else
        expect -F "diffoscope is not installed"
    fi
    expect -Fx "the two builds differ"
    ;;
*)
    fail "no such case"
    ;;
esac
