#!/bin/sh
# Runs a command with a Secret Service of its own: a private session bus and an unlocked
# keyring in temporary folders that are removed afterwards. Used by the tests that talk to
# the real keychain: with-keyring.sh <program> [arguments...]
set -eu

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS

# The keyring's password only protects this throwaway keyring.
status=0
dbus-run-session -- sh -c \
    'printf %s test | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec "$@"' \
    sh "$@" || status=$?
exit "$status"
