#!/usr/bin/env bash
# Fails unless an archive's entries are what any rebuilder would write: in
# sorted order, owned by 0/0 with no user or group name, with modes 0755 for
# folders and for the programs named, 0644 for every other file, and the time
# in <time file> (seconds since 1970):
#   check_entries.sh <.tar.gz or .zip> <time file> <program file name>...
# A zip keeps no owner unless an extra field holds one, and its times have a
# resolution of two seconds, rounded up.
set -euo pipefail

archive=$1
read -r time <"$2"
shift 2
declare -A is_program
for program; do
    is_program[$program]=1
done
export TZ=UTC0 LC_ALL=C

# Each entry as: mode, owner, time, name.
if [[ $archive == *.zip ]]; then
    time=$(((time + 1) / 2 * 2))
    expected_time=$(date -d "@$time" +%Y%m%d.%H%M%S)
    list=(zipinfo -T "$archive")
    # mode, version, system, size, type, method, time, name: the owner's
    # place, (), stays empty.
    entry='^([-d][-rwx]+) +[^ ]+ +unx +[0-9]+ +[^ ]+ +[^ ]+ +()([0-9.]+) (.+)$'
else
    expected_time=$(date -d "@$time" '+%Y-%m-%d %H:%M:%S')
    # Without --numeric-owner, tar shows names where the archive has them.
    list=(tar --list --verbose --full-time --file "$archive")
    entry='^([-d][-rwx]+) ([^ ]+) +[0-9]+ ([-0-9]+ [:0-9]+) (.+)$'
fi
listing=$("${list[@]}") || {
    echo "cannot list $archive" >&2
    exit 1
}

problems=()
names=()
while IFS= read -r line; do
    if [[ $line =~ ^(Archive:|Zip\ file\ size:|[0-9]+\ files?,) || -z $line ]]; then
        continue
    elif ! [[ $line =~ $entry ]]; then
        problems+=("not understood: $line")
        continue
    fi
    mode=${BASH_REMATCH[1]}
    owner=${BASH_REMATCH[2]}
    entry_time=${BASH_REMATCH[3]}
    name=${BASH_REMATCH[4]}
    names+=("$name")
    if [[ $name == */ ]]; then
        expected_mode=drwxr-xr-x
    elif [[ -v is_program[${name##*/}] ]]; then
        expected_mode=-rwxr-xr-x
    else
        expected_mode=-rw-r--r--
    fi
    [[ -z $owner || $owner == 0/0 ]] || problems+=("$name: owner $owner, not 0/0")
    [[ $mode == "$expected_mode" ]] || problems+=("$name: mode $mode, not $expected_mode")
    [[ $entry_time == "$expected_time" ]] ||
        problems+=("$name: time $entry_time, not $expected_time")
done <<<"$listing"

# The packer sorts the names without the / that marks a folder.
printf '%s\n' "${names[@]%/}" | sort -c 2>/dev/null ||
    problems+=("the entries are not in sorted order")
if [[ $archive == *.zip && $(zipinfo -v "$archive") =~ length\ of\ extra\ field:\ +[1-9] ]]; then
    problems+=("entries with extra fields, which may hold an owner or times")
fi

if ((${#problems[@]} > 0)); then
    echo "$archive:" >&2
    printf '  %s\n' "${problems[@]}" >&2
    exit 1
fi
echo "$archive: ${#names[@]} entries, sorted, 0/0, fixed modes, $expected_time"
