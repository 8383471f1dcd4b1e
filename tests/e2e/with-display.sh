#!/bin/sh
# Runs a command on a display of its own: a fresh Xvfb on a free display number, stopped
# afterwards. Used by the end-to-end tests: with-display.sh <program> [arguments...]
set -eu

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "with-display: Xvfb is missing (run scripts/setup)" >&2
    exit 1
fi

number_file=$(mktemp)
# Xvfb writes the display number it took to descriptor 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1440x960x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$number_file"' EXIT

i=0
while [ ! -s "$number_file" ] && [ "$i" -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
number=$(tr -d '\n' <"$number_file")
if [ -z "$number" ]; then
    echo "with-display: Xvfb did not start" >&2
    exit 1
fi

status=0
DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
