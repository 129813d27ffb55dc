#!/usr/bin/env bash
# Checks that two rebuilders made the same archive, byte for byte:
#   check_reproducible.sh <archive> <archive>
# The bytes are the verdict. When they differ, Debian's diffoscope shows
# where: which entry, and in it which field, line or instruction.
set -euo pipefail

first=$1
second=$2
status=0
cmp -- "$first" "$second" || status=$?
if ((status == 0)); then
    echo "$first: the same bytes as $second"
    exit 0
elif ((status != 1)); then
    exit "$status" # cmp has said why it could not compare them
fi

echo "These builds of the archive differ."
if command -v diffoscope >/dev/null; then
    echo "diffoscope shows where:"
    # It exits with 1 when it finds a difference, which is known by now. Its
    # report stops below the 300 KB of a failed case's output that CTest keeps.
    timeout 600 diffoscope --no-progress --text - --max-text-report-size 200000 \
        "$first" "$second" || true
else
    echo "diffoscope is not installed, so where they differ is not shown" \
        "(Debian's diffoscope; scripts/install-matrix-packages installs it)."
fi
echo "the two builds differ" >&2
exit 1
