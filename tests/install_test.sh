#!/bin/sh
# The installed game, started in a fresh player's home under X (run this
# under xvfb-run), makes the player's data folder with the knight's picture
# and the default record files in it; with a data folder it cannot make, it
# still opens, in a temporary folder. The progress program's files are
# installed beside the game's under the prefix, and come in a package of
# their own, which holds none of the game's, as the game's holds none of
# its.
#
#   install_test.sh cmake BUILD                 installed by cmake --install under a prefix
#   install_test.sh deb FILE [PROGRESS_FILE]    the Debian packages, unpacked (games layout)
set -eu
mode=$1
source=$2
root=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$root"' EXIT

fail() { echo "FAIL ($mode): $*"; exit 1; }

case $mode in
cmake)
    cmake --install "$source" --prefix "$root/usr" >/dev/null
    program=$root/usr/bin/tivirim
    data=$root/usr/share/tivirim
    ;;
deb)
    dpkg-deb -x "$source" "$root"
    program=$root/usr/games/tivirim
    data=$root/usr/share/games/tivirim
    [ ! -e "$root/usr/bin" ] || fail "files in /usr/bin"
    [ -z "$(find "$root" -name 'tivirim-progress*' -o -name '*.TivirimProgress.*')" ] \
        || fail "the progress program's files in the game's package"
    ;;
*)
    fail "unknown mode"
    ;;
esac
share=$root/usr/share
# The manual pages in English in man1 and man6, in Russian under ru/: each
# where man looks for it, headed in its own language.
manual() {
    [ -f "$1" ] || fail "no manual page $1"
    gzip -dc "$1" | grep -qx "\.SH $2" || fail "$1 has no heading $2"
}
[ -x "$program" ] || fail "no program"
[ -f "$data/Night.ico" ] || fail "no knight's picture"
[ -f "$share/applications/tivirim.desktop" ] || fail "no desktop entry"
[ -f "$share/metainfo/invalid.tivirim.Tivirim.metainfo.xml" ] || fail "no metainfo"
manual "$share/man/man6/tivirim.6.gz" NAME
manual "$share/man/ru/man6/tivirim.6.gz" ИМЯ
for size in 16 22 32 48 64 128 256; do
    [ -f "$share/icons/hicolor/${size}x$size/apps/tivirim.png" ] || fail "no $size px icon"
done
[ -f "$share/icons/hicolor/scalable/apps/tivirim.svg" ] || fail "no scalable icon"

# The progress program's files under a root, its program in the folder given.
progress_files() {
    [ -x "$1/$2/tivirim-progress" ] || fail "no progress program in /$2"
    [ -f "$1/usr/share/applications/tivirim-progress.desktop" ] || fail "no progress desktop entry"
    [ -f "$1/usr/share/metainfo/invalid.tivirim.TivirimProgress.metainfo.xml" ] || fail "no progress metainfo"
    manual "$1/usr/share/man/man1/tivirim-progress.1.gz" NAME
    manual "$1/usr/share/man/ru/man1/tivirim-progress.1.gz" ИМЯ
    for size in 16 22 32 48 64 128 256; do
        [ -f "$1/usr/share/icons/hicolor/${size}x$size/apps/tivirim-progress.png" ] \
            || fail "no $size px progress icon"
    done
    [ -f "$1/usr/share/icons/hicolor/scalable/apps/tivirim-progress.svg" ] || fail "no scalable progress icon"
}
case $mode in
cmake)
    progress_files "$root" usr/bin
    ;;
deb)
    if [ -n "${3:-}" ]; then
        dpkg-deb -x "$3" "$root/progress"
        progress_files "$root/progress" usr/bin
        [ ! -e "$root/progress/usr/games" ] && [ ! -e "$root/progress/usr/share/games" ] \
            || fail "the progress package has files in the games layout"
        [ -z "$(find "$root/progress" -name tivirim -o -name 'tivirim.*' -o -name 'invalid.tivirim.Tivirim.*')" ] \
            || fail "the game's files in the progress package"
        rm -rf "$root/progress"
    fi
    ;;
esac
beside=$(ls -A "$(dirname "$program")")

# Starts the game with the given environment, in a folder of its own.
start() {
    mkdir -p "$root/start" && cd "$root/start"
    env -u QT_QPA_PLATFORM -u XDG_DATA_HOME "$@" "$program" >"$root/output" 2>&1 &
    pid=$!
    cd /
}
stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
}
wait_for() {
    for _ in $(seq 100); do
        [ -s "$1" ] && return 0
        kill -0 "$pid" 2>/dev/null || fail "the game ended: $(cat "$root/output")"
        sleep 0.1
    done
    fail "no $1"
}

# A fresh player: the data folder is made, with the knight and the files.
mkdir "$root/home"
start HOME="$root/home"
folder=$root/home/.local/share/tivirim
wait_for "$folder/name.dat"
kill -0 "$pid" || fail "the window did not stay open"
cmp -s "$folder/Night.ico" "$data/Night.ico" || fail "no knight's picture in the player's folder"
[ "$(od -An -tx1 "$folder/record.dat" | tr -d ' \n')" = 300d0a ] || fail "record.dat"
[ "$(od -An -tx1 "$folder/name.dat" | tr -d ' \n')" = 22cdc5c8c7c2c5d1d2cddbc9220d0a ] || fail "name.dat"
[ -z "$(ls -A "$root/start")" ] || fail "files written where the game was started"
[ "$(ls -A "$(dirname "$program")")" = "$beside" ] || fail "files written beside the program"
stop

# A data home given as an absolute path is used; a relative one is not.
start HOME="$root/home" XDG_DATA_HOME="$root/data"
wait_for "$root/data/tivirim/name.dat"
stop
rm -rf "$folder"
start HOME="$root/home" XDG_DATA_HOME=relative
wait_for "$folder/record.dat"
[ ! -e "$root/start/relative" ] || fail "a relative data home was used"
stop

# A data folder that cannot be made: the game still opens, in a temporary
# folder with the knight, and says so in a window (which stays open here).
mkdir "$root/blocked" && : >"$root/blocked/.local"
start HOME="$root/blocked"
for _ in $(seq 100); do
    here=$(readlink "/proc/$pid/cwd" || true)
    [ -n "$here" ] && [ -f "$here/Night.ico" ] && break
    sleep 0.1
done
kill -0 "$pid" || fail "the game ended with an unwritable data folder: $(cat "$root/output")"
case $here in
    "$root"/*) fail "played in $here" ;;
esac
[ -f "$here/Night.ico" ] || fail "no knight's picture in the temporary folder"
stop
rm -rf "$here"  # killed, the game could not remove it itself

echo "installed game ($mode): data folder, knight's picture and record files made"
