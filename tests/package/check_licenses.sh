#!/usr/bin/env bash
# Fails unless an unpacked archive's licenses/ holds each file that its
# notice, licenses/README.txt, names, and names each file it holds, and
# holds the license texts of what the programs are found to hold:
#   check_licenses.sh <linux|windows> <unpacked folder> <scratch folder> <program>...
# linux: the GNU C Library (its LGPL, Debian's copyright file and its source,
# which must unpack), libgcc where a program holds its unwinder (the GPL and
# the GCC Runtime Library Exception); and the build command that the notice
# gives, run on the sources in a copy, must make each program byte for byte.
# windows: MinGW-w64's runtime (Debian's copyright file of MinGW-w64),
# libgcc where a program holds its ___chkstk_ms, and winpthreads, which the
# notice must say is in the programs exactly when one holds it.
# Both: the pages' libraries (Debian's copyright files, Apache-2.0, CC0).
set -euo pipefail

platform=$1
folder=$2
work=$3
shift 3
licenses=$folder/licenses
notice=$licenses/README.txt

problems=()
if [[ ! -s $notice ]]; then
    echo "$notice: missing or empty" >&2
    exit 1
fi
text=$(tr -d '\r' <"$notice")

# Named and held: the same files.
mapfile -t named < <(grep -oE '[A-Za-z0-9][A-Za-z0-9.+_-]*\.(txt|tar\.xz)' <<<"$text" | sort -u)
for name in "${named[@]}"; do
    [[ -s $licenses/$name ]] || problems+=("$name: named in the notice, but not in licenses/ (or empty)")
done
for file in "$licenses"/*; do
    name=${file##*/}
    [[ $name == README.txt ]] && continue
    printf '%s\n' "${named[@]}" | grep -qxF "$name" || problems+=("$name: in licenses/, but the notice does not name it")
done

# <file> must be in licenses/, named, and hold <phrase>: <why>.
require() {
    local file=$1 phrase=$2 why=$3
    if [[ ! -s $licenses/$file ]]; then
        problems+=("$file: missing, and $why")
    elif ! grep -qF -- "$phrase" "$licenses/$file"; then
        problems+=("$file: without \"$phrase\", and $why")
    fi
}
holds() { # <program file> <grep pattern>: whether its symbols or strings match
    { nm "$1" 2>/dev/null || true; strings -a "$1"; } | grep -E -- "$2" >/dev/null
}

if [[ $platform == windows ]]; then
    nm() { x86_64-w64-mingw32-nm "$@"; }
fi
for program; do
    if [[ $platform == linux ]]; then
        file=$folder/$program
        if holds "$file" 'glibc|GLIBC'; then
            why="$program holds the GNU C Library"
            require LGPL-2.1.txt "GNU LESSER GENERAL PUBLIC LICENSE" "$why"
            require LGPL-2.1.txt "Version 2.1, February 1999" "$why"
            require glibc-copyright.txt "GNU C Library" "$why"
        fi
        if holds "$file" ' _Unwind_'; then
            why="$program holds libgcc's unwinder"
            require GPL-3.txt "Version 3, 29 June 2007" "$why"
            require GCC-exception-3.1.txt "GCC RUNTIME LIBRARY EXCEPTION" "$why"
        fi
    else
        file=$folder/$program.exe
        if holds "$file" 'mingw-w64-crt'; then
            require mingw-w64-copyright.txt "Files: mingw-w64-crt/gdtoa/*" "$program.exe holds MinGW-w64's runtime"
        fi
        if holds "$file" ' ___chkstk_ms'; then
            require GPL-3.txt "Version 3, 29 June 2007" "$program.exe holds libgcc"
            require GCC-exception-3.1.txt "GCC RUNTIME LIBRARY EXCEPTION" "$program.exe holds libgcc"
        fi
        if holds "$file" 'winpthread| pthread_'; then
            grep -q "winpthreads.*is in them" <<<"$text" ||
                problems+=("$program.exe holds winpthreads, which the notice does not say")
            require mingw-w64-copyright.txt "Files: mingw-w64-libraries/winpthreads/*" "$program.exe holds winpthreads"
        elif ! grep -q "winpthreads.*is not in them" <<<"$text"; then
            problems+=("the notice says that winpthreads is in the programs, and $program.exe holds none of it")
        fi
    fi
done
why="the pages' modules hold wasi-libc, and libc++ where a program uses it"
require wasi-libc-copyright.txt "Upstream-Name: wasi-libc" "$why"
require llvm-copyright.txt "APACHE-2-LLVM-EXCEPTIONS" "$why"
require Apache-2.0.txt "Apache License" "$why"
require CC0-1.0.txt "CC0 1.0 Universal" "$why"

if [[ $platform == linux ]]; then
    # The library's source, complete: its tree with Debian's changes, and
    # Debian's rules, each a tarball that unpacks.
    for kind in '[0-9]*|/csu/libc-start\.c$|the source of the GNU C Library' \
        'debian-*|^debian/rules$|the rules that build the GNU C Library'; do
        IFS='|' read -r pattern member what <<<"$kind"
        found=0
        for tarball in "$licenses"/glibc-$pattern.tar.xz; do
            [[ -e $tarball ]] || continue
            found=1
            tar -tJf "$tarball" 2>/dev/null | grep -E "$member" >/dev/null ||
                problems+=("${tarball##*/}: does not unpack, or lacks $member")
        done
        ((found)) || problems+=("no $what in licenses/")
    done
    # The build command, on the sources alone, makes each program again.
    command=$(sed -En 's/^    (g\+\+ .* -o ([A-Za-z_]+) .*)$/\1/p' <<<"$text" | head -n 1)
    example=$(sed -En 's/^    g\+\+ .* -o ([A-Za-z_]+) .*$/\1/p' <<<"$text" | head -n 1)
    if [[ -z $command ]]; then
        problems+=("the notice gives no g++ command that built the programs")
    else
        rm -rf "$work"
        mkdir -p "$work"
        cp -a "$folder/programs" "$work/"
        for program; do
            this=${command//"$example"/"$program"}
            if ! (cd "$work" && sh -c "$this") >&2; then
                problems+=("$this: failed")
            elif ! cmp -s "$work/$program" "$folder/$program"; then
                problems+=("$this: makes another $program than the archive's")
            else
                echo "$this: the archive's $program, byte for byte"
            fi
        done
    fi
fi

if ((${#problems[@]} > 0)); then
    echo "$folder:" >&2
    printf '  %s\n' "${problems[@]}" >&2
    exit 1
fi
echo "$folder/licenses: ${#named[@]} files, each named by the notice, with the texts of what the programs hold"
