#!/bin/sh
# The installed game, started by its launcher in a home of its own, makes
# the player's data folder with the knight's picture and the default
# record files in it.
set -eu
build=$1
root=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null

mkdir "$root/home"
env -u XDG_DATA_HOME HOME="$root/home" QT_QPA_PLATFORM=offscreen "$root/usr/bin/tivirim" &
pid=$!
data="$root/home/.local/share/tivirim"
for _ in $(seq 100); do
    [ -s "$data/name.dat" ] && break
    sleep 0.1
done
kill -0 "$pid"  # still running: the window is open

fail() { echo "FAIL: $*"; exit 1; }
[ -d "$data" ] || fail "no data folder"
cmp -s "$data/Night.ico" "$root/usr/share/tivirim/Night.ico" || fail "no knight's picture"
[ "$(od -An -tx1 "$data/record.dat" | tr -d ' \n')" = 300d0a ] || fail "record.dat"
[ "$(od -An -tx1 "$data/name.dat" | tr -d ' \n')" = 22cdc5c8c7c2c5d1d2cddbc9220d0a ] || fail "name.dat"
[ -z "$(ls -A "$root/usr/lib/tivirim" | grep -v '^tivirim$')" ] || fail "files written beside the program"
[ -f "$root/usr/share/applications/tivirim.desktop" ] || fail "no desktop entry"
grep -q '^Name=Тивирим$' "$root/usr/share/applications/tivirim.desktop" || fail "desktop entry name"

# A relative data home is not trusted: the usual folder is used.
kill "$pid"; wait "$pid" 2>/dev/null || true
rm -rf "$data"
mkdir "$root/work" && cd "$root/work"
env XDG_DATA_HOME=relative HOME="$root/home" QT_QPA_PLATFORM=offscreen "$root/usr/bin/tivirim" &
pid=$!
for _ in $(seq 100); do
    [ -s "$data/name.dat" ] && break
    sleep 0.1
done
[ -s "$data/record.dat" ] || fail "relative data home"
[ ! -e "$root/work/relative" ] || fail "a relative data home was used"
echo "installed launcher: data folder, knight's picture and record files made"
