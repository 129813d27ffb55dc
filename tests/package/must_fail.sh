#!/usr/bin/env bash
# Each check of the archives must fail on the fault it is there to catch: it
# must exit with 1 and say what the fault is. One case a check, each on a
# fault that make_packages.sh made:
#   must_fail.sh shows-where <archive> <its folder packed by CMake's tar>
#   must_fail.sh cmake-tar <its folder packed by CMake's tar> <time file> <program>...
#   must_fail.sh without-pause <launcher without its pause> <golden file>
#   must_fail.sh compile-backslash <Windows folder whose g++ lines have \> <scratch> <golden folder>
#   must_fail.sh without-lgpl <Linux folder without licenses/LGPL-2.1.txt> <scratch> <program>...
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
cmake-tar)
    # CMake's own tar, as CPack 3.25 packs, names the packer as each entry's
    # owner: each one must be found.
    run_check check_entries.sh "$@"
    entries=$(tar --list --file "$1" | wc -l)
    owners=$(grep -c ": owner .*, not 0/0$" "$out" || true)
    ((owners == entries)) || fail "$owners of its $entries entries found with another owner than 0/0"
    ;;
without-pause)
    run_check check_launcher.sh "$@"
    expect -Fx "$1: did not wait for a key while standard input was open"
    ;;
compile-backslash)
    # sh, as MSYS2's terminal, drops the \ of programs\conversioni.cpp.
    run_check check_compile.sh windows "$@" conversioni
    expect -E "programs.conversioni.cpp .*: failed"
    expect -F "programsconversioni.cpp"
    ;;
without-lgpl)
    run_check check_licenses.sh linux "$@"
    expect -F "LGPL-2.1.txt: named in the notice, but not in licenses/"
    expect -E "LGPL-2.1.txt: missing, and [a-z]+ holds the GNU C Library"
    ;;
*)
    fail "no such case"
    ;;
esac
