#!/bin/sh
# The school on a real share: a folder served by an OpenSSH server of the
# test's own (a free port, its own host key and configuration, a throwaway
# key as the only way in) and mounted with sshfs; the administrator's file
# points the installed game into the mount. Two players, two logins of one
# class, each play a game in the real window under Xvfb, driven with
# xdotool; each one's folder is made on the share under the class folder.
# Then the progress window, offscreen, opens the class folder on the mount
# and shows both rows.
#
# It runs as root in a mount namespace of its own, where the logins, the
# administrator's file and the mount live: nothing outside its temporary
# folder is written. Skipped (status 77) without root, sshd, sshfs,
# /dev/fuse, Xvfb, xdotool or unshare.
#
#   share_test.sh BUILD CLASS_ROWS SETTINGS_FILE
set -eu
build=$1
class_rows=$2
settings=$3

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ -z "${TIVIRIM_SHARE_TEST_INSIDE:-}" ]; then
    [ "$(id -u)" = 0 ] || skip "needs root (for logins, a mount namespace and a FUSE mount)"
    [ -x /usr/sbin/sshd ] || skip "no sshd (openssh-server)"
    command -v sshfs >/dev/null || skip "no sshfs"
    [ -c /dev/fuse ] || skip "no /dev/fuse"
    for tool in Xvfb xdotool unshare setpriv ssh-keygen python3; do
        command -v $tool >/dev/null || skip "no $tool"
    done
    [ -d "$(dirname "$settings")" ] || skip "no folder $(dirname "$settings") for the administrator's file"
    unshare --mount --propagation private true 2>/dev/null || skip "no mount namespace can be made here"
    TIVIRIM_SHARE_TEST_INSIDE=1 exec unshare --mount --propagation private sh "$0" "$@"
fi

root=$(mktemp -d)
chmod 755 "$root"
pids=
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    umount "$root/mnt" 2>/dev/null || true
    umount -R "$root/layers" 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT

# /etc and the administrator's folder, writable in this namespace alone:
# the logins of the test in its /etc/passwd and /etc/group, its own
# setting in the file.
mkdir "$root/layers"
mount -t tmpfs tmpfs "$root/layers"
overlay() {
    name=$(echo "$1" | tr / _)
    mkdir -p "$root/layers/$name-up" "$root/layers/$name-work"
    mount -t overlay overlay -o "lowerdir=$1,upperdir=$root/layers/$name-up,workdir=$root/layers/$name-work" "$1"
}
overlay /etc
conf_folder=$(dirname "$settings")
[ "$conf_folder" = /etc ] || overlay "$conf_folder"

# Ids no login or group of the machine has.
free_id() {
    id=$1
    while getent passwd "$id" >/dev/null || getent group "$id" >/dev/null; do id=$((id + 1)); done
    echo "$id"
}
server_id=$(free_id 61000)
anya_id=$(free_id $((server_id + 1)))
boris_id=$(free_id $((anya_id + 1)))
class_id=$(free_id $((boris_id + 1)))
for name in tvserver tvanya tvboris tv7b; do
    ! getent passwd $name >/dev/null && ! getent group $name >/dev/null || fail "$name is a login of the machine"
done
cat >>/etc/passwd <<EOF
tvserver:x:$server_id:$server_id:Share server:$root/server:/bin/sh
tvanya:x:$anya_id:$class_id:Аня Петрова:$root/home-tvanya:/bin/sh
tvboris:x:$boris_id:$class_id:Борис Иванов:$root/home-tvboris:/bin/sh
EOF
cat >>/etc/group <<EOF
tvserver:x:$server_id:
tv7b:x:$class_id:
EOF

# The server: a non-root sshd needs no privilege separation folder, and
# lets in only its own login, by the throwaway key.
mkdir "$root/server" "$root/served" "$root/served/tv7b" "$root/mnt"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
ssh-keygen -q -t ed25519 -N '' -C '' -f "$root/server/host_key"
ssh-keygen -q -t ed25519 -N '' -C '' -f "$root/client_key"
cp "$root/client_key.pub" "$root/server/authorized_keys"
echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$root/server/host_key.pub")" >"$root/known_hosts"
cat >"$root/server/sshd_config" <<EOF
ListenAddress 127.0.0.1:$port
HostKey $root/server/host_key
PidFile none
AuthorizedKeysFile $root/server/authorized_keys
AuthenticationMethods publickey
PasswordAuthentication no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
UsePAM no
StrictModes no
AllowUsers tvserver
Subsystem sftp internal-sftp
EOF
chown -R tvserver:tvserver "$root/server" "$root/served"
setpriv --reuid=tvserver --regid=tvserver --clear-groups \
    /usr/sbin/sshd -D -e -f "$root/server/sshd_config" 2>"$root/sshd.log" &
pids="$pids $!"
for _ in $(seq 100); do
    grep -q 'Server listening' "$root/sshd.log" && break
    sleep 0.1
done
grep -q 'Server listening' "$root/sshd.log" || fail "sshd did not start: $(cat "$root/sshd.log")"

# The share, mounted for every login as the school's file server would be.
timeout 30 sshfs -p "$port" \
    -o "IdentityFile=$root/client_key,UserKnownHostsFile=$root/known_hosts,StrictHostKeyChecking=yes" \
    -o BatchMode=yes,allow_other,IdentitiesOnly=yes \
    "tvserver@127.0.0.1:$root/served" "$root/mnt" 2>"$root/sshfs.log" \
    || fail "sshfs did not mount: $(cat "$root/sshfs.log") $(cat "$root/sshd.log")"
grep -q " $root/mnt fuse.sshfs " /proc/mounts || fail "no sshfs mount at $root/mnt"
[ -d "$root/mnt/tv7b" ] || fail "the class folder is not seen on the mount"

# The administrator's setting, and the game installed as a school installs it.
printf '# The school share\nfolder=%s/mnt/%%g/%%u\n' "$root" >"$settings"
cmake --install "$build" --prefix "$root/usr" >/dev/null
program=$root/usr/bin/tivirim

# An X server of the test's own, open to the players' logins.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ac 3>"$root/display" 2>"$root/xvfb.log" &
pids="$pids $!"
for _ in $(seq 100); do
    [ -s "$root/display" ] && break
    sleep 0.1
done
[ -s "$root/display" ] || fail "Xvfb did not start: $(cat "$root/xvfb.log")"
display=:$(head -n 1 "$root/display")

# Waits up to 20 s for the command to succeed.
wait_until() {
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
answered() { [ "$(grep -c ',answer,' "$1" 2>/dev/null)" -ge 1 ]; }
ended() { grep -q ',end,' "$1" 2>/dev/null; }
gone() { ! kill -0 "$1" 2>/dev/null; }

# One game of «Нажми на поле» by the login: one square clicked, then
# «Выход». In the window, «Игра "Нажми на поле"» is at 552,352 (225 by 33
# pixels), the board's squares 56 pixels from 33,32, «Выход» at 712,464
# (65 by 57).
play() {
    login=$1
    home=$root/home-$login
    mkdir "$home" "$root/run-$login"
    chmod 700 "$root/run-$login"
    chown "$login:tv7b" "$home" "$root/run-$login"
    folder=$root/mnt/tv7b/$login
    cd "$home"
    # A login here has no session bus, and libdbus keeps a buffer of the
    # failed connection that it never frees: under the sanitizers that is
    # no fault of the game's, whose leaks the other tests look for.
    setpriv --reuid="$login" --regid=tv7b --clear-groups \
        env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$root/run-$login" DISPLAY="$display" \
        LANG=C.UTF-8 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "$program" \
        >"$root/game-$login.log" 2>&1 &
    game=$!
    pids="$pids $game"
    cd /
    wait_until [ -s "$folder/name.dat" ] || fail "no folder of $login on the share: $(cat "$root/game-$login.log")"
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$game" --name '^Тивирим$' | head -n 1) \
        || fail "no window of $login's game"
    DISPLAY=$display xdotool mousemove --window "$window" 664 368 click 1
    DISPLAY=$display xdotool mousemove --window "$window" 285 285 click 1
    wait_until answered "$folder/journal.csv" || fail "no answer of $login in the journal: $(cat "$folder/journal.csv")"
    DISPLAY=$display xdotool mousemove --window "$window" 744 492 click 1
    wait_until gone "$game" || fail "«Выход» did not end $login's game"
    wait "$game" || fail "$login's game ended with status $?: $(cat "$root/game-$login.log")"
    ended "$folder/journal.csv" || fail "the end of $login's game is not in the journal"
    [ -z "$(ls -A "$home" | grep -vx '.cache')" ] || fail "the game wrote in $login's home: $(ls -A "$home")"
}
export DISPLAY="$display"
play tvanya
play tvboris

# Both folders made by the game on the share, seen from the server's side.
for login in tvanya tvboris; do
    [ -f "$root/served/tv7b/$login/journal.csv" ] || fail "no journal of $login on the server"
done
[ "$(ls "$root/served/tv7b" | tr '\n' ' ')" = "tvanya tvboris " ] || fail "the class folder holds $(ls -A "$root/served/tv7b")"

# The teacher's view: the class folder on the mount, both players shown,
# each by the login's full name or by the folder's name.
mkdir -m 700 "$root/run-teacher"
rows=$(XDG_RUNTIME_DIR=$root/run-teacher timeout 60 "$class_rows" "$root/mnt/tv7b" 2>"$root/class_rows.log") \
    || fail "the progress window did not show the class: $(cat "$root/class_rows.log")"
echo "$rows"
[ "$(echo "$rows" | wc -l)" = 2 ] || fail "not two rows: $rows"
echo "$rows" | cut -f1 | grep -qx 'tvanya\|Аня Петрова' || fail "no row of tvanya"
echo "$rows" | cut -f1 | grep -qx 'tvboris\|Борис Иванов' || fail "no row of tvboris"
echo "share test: two players' games on an sshfs share, both in the class table"
