#!/usr/bin/env bash
# Runs each command that an unpacked Linux archive's READ-ME-FIRST.txt gives to
# compile a program (a line indented by four spaces that starts with g++ or
# clang++), exactly as written, in a copy of the folder, after removing the
# program that came with it; then runs the program it made, which must print
# its golden file. The same command, with each other program's name in place
# of the example's (as the text says to do), must work for that program too:
#   check_compile.sh <unpacked folder> <scratch folder> <golden folder> <program>...
set -euo pipefail

folder=$1
work=$2
goldens=$3
shift 3

mapfile -t commands < <(sed -En 's/^    ((g|clang)\+\+ .*[^ ]) *$/\1/p' "$folder/READ-ME-FIRST.txt")
if ((${#commands[@]} == 0)); then
    echo "$folder/READ-ME-FIRST.txt gives no command that compiles with g++ or clang++" >&2
    exit 1
fi

failed=0
fail() {
    printf '%s\n' "$@" >&2
    failed=1
}
mkdir -p "$work"
for command in "${commands[@]}"; do
    if ! [[ $command =~ \ -o\ ([A-Za-z_]+)\  ]]; then
        fail "no program named by -o in: $command"
        continue
    fi
    example=${BASH_REMATCH[1]}
    compiler=${command%% *}
    if ! command -v "$compiler" >/dev/null; then
        fail "$compiler is not installed, so this cannot be tried: $command"
        continue
    fi
    for program; do
        this=${command//"$example"/"$program"}
        copy=$work/$compiler-$program
        rm -rf "$copy"
        cp -a "$folder" "$copy"
        rm -f "$copy/$program"
        status=0
        output=$(cd "$copy" && sh -c "$this" 2>&1) || status=$?
        if ((status != 0)); then
            fail "$this: failed ($status):" "$output"
            continue
        fi
        status=0
        (cd "$copy" && "./$program") >"$copy.out" || status=$?
        if ((status != 0)); then
            fail "$this: the program it made exits with $status"
        elif ! diff -u "$goldens/$program.out" "$copy.out" >&2; then
            fail "$this: the program it made prints $copy.out, not $program.out"
        else
            echo "$this: ./$program prints $program.out"
        fi
    done
done
exit "$failed"
