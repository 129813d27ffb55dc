#!/usr/bin/env bash
# Builds the hand-out archives twice, as two rebuilders would, then unpacks the
# first ones into empty folders for the programs to be run from there:
#   make_packages.sh <cmake> <source dir> <work dir> <Linux archive> <Windows archive> <npm packages>
# The first build runs in <work dir>/first, as the caller. The second runs a
# second or more later, in a deeper folder on another file system (tmpfs, in
# /dev/shm), with umask 002, in another time zone, and, when the caller is
# root, as the user nobody; its archives are copied to <work dir>/second.
# Then <work dir> holds:
#   unpacked/linux, unpacked/windows   the first archives, unpacked
#   time                the time their entries must have: SOURCE_DATE_EPOCH,
#                       else the last commit's, else the first build's (for both)
#   launcher-without-pause/  a Windows program with a launcher that does not wait
#   compile-backslash/  the Windows folder, its texts' g++ lines written with
#                       programs\ (which MSYS2's terminal reads as an escape)
#   without-lgpl/       the Linux folder without licenses/LGPL-2.1.txt
#   cmake-tar.tar.gz    the Linux folder packed by CMake's own tar
# The last four are for tests that must fail.
set -euo pipefail

cmake=$1
source_dir=$2
work=$3
linux_archive=$4
windows_archive=$5
packages=$6

# Builds both archives in <sources>, with cmake started by the command given.
build_archives() {
    local sources=$1
    shift
    for preset in package-linux package-windows; do
        (cd "$sources" && "$@" "$cmake" --workflow --preset "$preset")
    done
}

# The git history goes along: it dates the archives. A worktree's .git is
# only a pointer to a repository that another user's git refuses to read, so
# there the copy gets a repository of its own, cloned at the same commit.
copy_sources() {
    local destination=$1
    rm -rf "$destination"
    mkdir -p "$destination"
    tar -C "$source_dir" --exclude=build -cf - . | tar -C "$destination" -xf -
    # What a rebuilder installs beside the sources, where the page's build
    # looks for it (scripts/install-lab-packages): esbuild, and its binary.
    mkdir -p "$destination/build/tools/lab/node_modules"
    cp -a "$packages/esbuild" "$packages/@esbuild" "$destination/build/tools/lab/node_modules/"
    if [[ -f $source_dir/.git ]]; then
        rm "$destination/.git"
        git clone --quiet --no-checkout "$source_dir" "$destination.git"
        mv "$destination.git/.git" "$destination/.git"
        rm -rf "$destination.git"
    fi
}

rm -rf "$work"
mkdir -p "$work"
if [[ -v SOURCE_DATE_EPOCH ]]; then
    time=$SOURCE_DATE_EPOCH
elif [[ -e $source_dir/.git ]]; then
    time=$(git -C "$source_dir" log -1 --format=%ct)
else
    time=$(date +%s)
    export SOURCE_DATE_EPOCH=$time
fi
echo "$time" >"$work/time"
first=$work/first/aritmetica
copy_sources "$first"
build_archives "$first"
sleep 1.5

if [[ -d /dev/shm ]]; then
    other_disk=$(mktemp -d /dev/shm/aritmetica-XXXXXX)
    chmod 755 "$other_disk" # for nobody, below
else
    other_disk=$work/other-disk
    echo "No /dev/shm: the second build stays on this file system"
fi
trap 'rm -rf "$other_disk"' EXIT
sources=$other_disk/in/a/deeper/folder/aritmetica
copy_sources "$sources"
as_other_user=()
if [[ $(id -u) == 0 ]]; then
    # nobody must own the copy to build in it, and git trusts only a
    # repository its user owns.
    chown -R nobody:nogroup "$sources"
    as_other_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# Another time zone too: zip records local times.
(umask 002 && build_archives "$sources" "${as_other_user[@]}" env "HOME=$sources" TZ=JST-9)
mkdir -p "$work/second"
cp "$sources/build/package-linux/$linux_archive" \
    "$sources/build/package-windows/$windows_archive" "$work/second/"

mkdir -p "$work/unpacked/linux" "$work/unpacked/windows"
tar -xzf "$first/build/package-linux/$linux_archive" -C "$work/unpacked/linux"
unzip -q "$first/build/package-windows/$windows_archive" -d "$work/unpacked/windows"

windows=$work/unpacked/windows/${windows_archive%.zip}
variant=$work/launcher-without-pause
mkdir -p "$variant"
cp "$windows/conversioni.exe" "$variant/"
sed '/^pause/d' "$windows/conversioni.cmd" >"$variant/conversioni.cmd"

variant=$work/compile-backslash
cp -a "$windows" "$variant"
for text in READ-ME-FIRST.txt LEGGIMI.txt; do
    sed -i -E '/^    g\+\+ /s|programs/|programs\\|' "$variant/$text"
done

variant=$work/without-lgpl
mkdir -p "$variant"
cp -a "$work/unpacked/linux/${linux_archive%.tar.gz}" "$variant/"
rm "$variant/${linux_archive%.tar.gz}/licenses/LGPL-2.1.txt"

(cd "$work/unpacked/linux" && "$cmake" -E tar czf "$work/cmake-tar.tar.gz" "${linux_archive%.tar.gz}")
