#!/usr/bin/env bash
# Runs a Windows launcher under wine's cmd as a double-click does, standard
# input open, and fails unless its program's output comes first, exactly (the
# golden file with CRLF line ends), then the launcher waits for a key, and
# ends, with the program's exit status, once standard input ends. What cmd
# prints after the program (its "Press any key" prompt) is not compared.
#   check_launcher.sh <program>.cmd <golden file>
set -euo pipefail

launcher=$1
golden=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
perl -pe 's/\n/\r\n/' "$golden" >"$work/expected"
size=$(stat -c %s "$work/expected")

mkfifo "$work/stdin"
# Made here: the launcher's shell opens it only once the FIFO has a writer,
# and the loop below may look before that.
: >"$work/stdout"
cd "$(dirname "$launcher")"
wine cmd /c "$(basename "$launcher")" <"$work/stdin" >"$work/stdout" 2>"$work/stderr" &
launched=$!
exec 3>"$work/stdin" # standard input stays open while this holds it

fail() {
    echo "$launcher: $*" >&2
    kill "$launched" 2>/dev/null || true
    exit 1
}

# wine may take a while to start.
for ((tenths = 0; $(stat -c %s "$work/stdout") < size; tenths++)); do
    if ! kill -0 "$launched" 2>/dev/null; then
        # It may have written the rest since the size was read, then ended.
        (($(stat -c %s "$work/stdout") >= size)) && break
        fail "ended before its program's output was complete:" "$(cat -A "$work/stdout")"
    fi
    ((tenths < 600)) || fail "no complete output after a minute:" "$(cat -A "$work/stdout")"
    sleep 0.1
done
cmp -n "$size" "$work/expected" "$work/stdout" >/dev/null ||
    fail "the output does not start with the program's bytes:" "$(cat -A "$work/stdout")"
sleep 3
kill -0 "$launched" 2>/dev/null || fail "did not wait for a key while standard input was open"

exec 3>&-
for ((tenths = 0; tenths < 300; tenths++)); do
    kill -0 "$launched" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$launched" 2>/dev/null && fail "still waits after standard input ended"
status=0
wait "$launched" || status=$?
((status == 0)) || fail "exit status $status, not the program's 0"
echo "$launcher: the output, then a wait for a key, then the end with standard input"
