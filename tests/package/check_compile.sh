#!/usr/bin/env bash
# Runs each command that an unpacked archive's texts to read first
# (READ-ME-FIRST.txt and LEGGIMI.txt) give to compile a program, a line
# indented by four spaces that starts with a compiler this host has: on
# linux, g++ or clang++, run as written; on windows, g++, run with
# x86_64-w64-mingw32-g++ standing for MinGW's g++ on Windows (cl cannot run
# here). Each runs exactly as written otherwise, in a copy of the folder,
# after removing the program that came with it; then the program it made
# must print its golden file (under wine, with CRLF line ends, for windows).
# The same command, with each other program's name in place of the
# example's (as the texts say to do), must work for that program too. Both
# texts must give the same commands:
#   check_compile.sh <linux|windows> <unpacked folder> <scratch folder> <golden folder> <program>...
set -euo pipefail

platform=$1
folder=$2
work=$3
goldens=$4
shift 4

case $platform in
linux)
    pattern='(g|clang)\+\+'
    suffix=''
    ;;
windows)
    pattern='g\+\+'
    suffix='.exe'
    ;;
*)
    echo "no such platform: $platform" >&2
    exit 2
    ;;
esac

failed=0
fail() {
    printf '%s\n' "$@" >&2
    failed=1
}

# Each text's commands, without the CR of a Windows text's line ends.
declare -A given_by=()
first_commands=""
for text in READ-ME-FIRST.txt LEGGIMI.txt; do
    commands=$(tr -d '\r' <"$folder/$text" | sed -En "s/^    ($pattern .*[^ ]) *\$/\\1/p")
    if [[ -z $commands ]]; then
        fail "$folder/$text gives no command that compiles with ${pattern//\\/}"
        continue
    fi
    if [[ $text == READ-ME-FIRST.txt ]]; then
        first_commands=$commands
    elif [[ $commands != "$first_commands" ]]; then
        fail "$text and READ-ME-FIRST.txt give other commands:" "$commands" "and:" "$first_commands"
    fi
    while IFS= read -r command; do
        given_by[$command]+=" $text"
    done <<<"$commands"
done

mkdir -p "$work"
for given in "${!given_by[@]}"; do
    command=$given
    if ! [[ $command =~ \ -o\ ([A-Za-z_]+)$suffix\  ]]; then
        fail "no program named by -o in: $command"
        continue
    fi
    example=${BASH_REMATCH[1]}
    compiler=${command%% *}
    run=()
    if [[ $platform == windows ]]; then
        command=x86_64-w64-mingw32-${command}
        compiler=x86_64-w64-mingw32-$compiler
        run=(wine)
    fi
    if ! command -v "$compiler" >/dev/null; then
        fail "$compiler is not installed, so this cannot be tried: $command"
        continue
    fi
    for program; do
        this=${command//"$example"/"$program"}
        copy=$work/$compiler-$program
        rm -rf "$copy"
        cp -a "$folder" "$copy"
        rm -f "$copy/$program$suffix"
        status=0
        output=$(cd "$copy" && sh -c "$this" 2>&1) || status=$?
        if ((status != 0)); then
            fail "$this (from${given_by[$given]}): failed ($status):" "$output"
            continue
        fi
        expected=$goldens/$program.out
        if [[ $platform == windows ]]; then
            expected=$copy.expected
            perl -pe 's/\n/\r\n/' "$goldens/$program.out" >"$expected"
        fi
        status=0
        (cd "$copy" && "${run[@]}" "./$program$suffix") >"$copy.out" || status=$?
        if ((status != 0)); then
            fail "$this: the program it made exits with $status"
        elif ! diff -u "$expected" "$copy.out" >&2; then
            fail "$this: the program it made prints $copy.out, not $program.out"
        else
            echo "$this: ${run[*]:+${run[*]} }./$program$suffix prints $program.out"
        fi
    done
done
exit "$failed"
