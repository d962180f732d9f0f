#!/usr/bin/python3
# The desktop a screen reader meets the game on, made for one command and
# taken down after it: an X server of its own, a session bus of its own, and
# the accessibility bus that at-spi2-core's launcher registers on that
# session bus as org.a11y.Bus. Everything lives in one temporary folder
# (the X server's display is the first free one, the buses' sockets and
# XDG_RUNTIME_DIR are inside), so that many runs go on side by side.
#
#   desktop_session.py [--limit SECONDS] -- COMMAND [ARGUMENT...]
#
# Every wait has a limit: a server of the desktop that does not come up in
# time, or a command that runs past --limit, ends the run with a message
# saying which, and exit status 1. The command's own status is returned
# otherwise. Standard library only, so that any Python 3 runs it.
import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

STARTUP_LIMIT = 20.0  # seconds for each server of the desktop to come up
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def end_with_parent():
    """In a child before it starts: it is sent SIGTERM when the process that
    started it dies, even by SIGKILL (as CTest ends a test past its time)."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class Failure(Exception):
    pass


def read_line_from(fd, what, limit=STARTUP_LIMIT):
    """The first line a child writes on a pipe, within the limit."""
    deadline = time.monotonic() + limit
    data = b""
    while b"\n" not in data:
        left = deadline - time.monotonic()
        if left <= 0:
            raise Failure(f"{what} said nothing within {limit:.0f} s")
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            chunk = os.read(fd, 4096)
            if not chunk:
                raise Failure(f"{what} ended before it said where it listens")
            data += chunk
    return data.split(b"\n", 1)[0].decode().strip()


class Desktop:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="tivirim-desktop-")
        self.children = []  # (name, Popen), each the leader of its own group
        self.logs = []      # (name, file) of each server of the desktop
        self.env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                     "XAUTHORITY", "SESSION_MANAGER"):
            self.env.pop(name, None)
        runtime = os.path.join(self.folder, "runtime")
        home = os.path.join(self.folder, "home")
        temp = os.path.join(self.folder, "tmp")
        for path in (runtime, home, temp):
            os.mkdir(path, 0o700)
        self.env.update(XDG_RUNTIME_DIR=runtime, HOME=home, TMPDIR=temp,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"))

    def spawn(self, name, argv, quiet=True, **kwargs):
        """A child in a process group of its own; what a server of the desktop
        says goes to a log, shown only when the run fails."""
        if quiet:
            log = open(os.path.join(self.folder, f"{len(self.children)}.log"), "w+")
            self.logs.append((name, log))
            kwargs.setdefault("stdout", log)
            kwargs["stderr"] = log
        child = subprocess.Popen(argv, env=self.env, start_new_session=True, stdin=subprocess.DEVNULL,
                                 preexec_fn=end_with_parent, **kwargs)
        self.children.append((name, child))
        return child

    def show_logs(self):
        for name, log in self.logs:
            log.seek(0)
            text = log.read().strip()
            if text:
                print(f"--- {name} said:\n{text}", file=sys.stderr)

    def check_alive(self, name, child):
        if child.poll() is not None:
            raise Failure(f"{name} ended at once, with status {child.returncode}")

    def start_x(self):
        read_end, write_end = os.pipe()
        xvfb = self.spawn("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                   "-nolisten", "tcp", "-noreset"],
                          pass_fds=[write_end])
        os.close(write_end)
        try:
            display = read_line_from(read_end, "Xvfb")
        finally:
            os.close(read_end)
        self.check_alive("Xvfb", xvfb)
        self.env["DISPLAY"] = ":" + display

    def start_session_bus(self):
        read_end, write_end = os.pipe()
        address = "unix:path=" + os.path.join(self.folder, "session-bus")
        bus = self.spawn("the session bus",
                         ["dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf", "--nofork",
                          "--address=" + address, f"--print-address={write_end}"],
                         pass_fds=[write_end])
        os.close(write_end)
        try:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line_from(read_end, "the session bus")
        finally:
            os.close(read_end)
        self.check_alive("the session bus", bus)

    def bus_call(self, *arguments):
        """A method call on the session bus, its reply's text or None."""
        try:
            done = subprocess.run(["dbus-send", "--session", "--print-reply", "--reply-timeout=2000", *arguments],
                                  env=self.env, capture_output=True, text=True, timeout=5)
        except subprocess.TimeoutExpired:
            return None
        return done.stdout if done.returncode == 0 else None

    def start_accessibility_bus(self):
        # The launcher starts the accessibility bus at once and takes the
        # name org.a11y.Bus on the session bus; its GetAddress is how Qt and
        # libatspi find that bus. Its registry daemon is started by the
        # accessibility bus when the first client asks for it.
        launcher = self.spawn("the accessibility bus launcher", [BUS_LAUNCHER, "--launch-immediately", "--a11y=1"])
        deadline = time.monotonic() + STARTUP_LIMIT
        while True:
            self.check_alive("the accessibility bus launcher", launcher)
            owned = self.bus_call("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus")
            if owned is not None and "boolean true" in owned:
                break
            if time.monotonic() > deadline:
                raise Failure(f"no org.a11y.Bus on the session bus within {STARTUP_LIMIT:.0f} s")
            time.sleep(0.05)
        reply = self.bus_call("--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
        if reply is None or "unix:" not in reply:
            raise Failure(f"org.a11y.Bus gave no address of the accessibility bus: {reply!r}")

    def run(self, command, limit):
        child = self.spawn("the command", command, quiet=False)
        try:
            return child.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(command)} ran past its limit of {limit:.0f} s")

    def close(self):
        # The command first, then the desktop in the reverse order of its
        # start; each as its own process group, so that what it started
        # (the accessibility bus, the registry daemon) goes with it.
        for name, child in reversed(self.children):
            try:
                os.killpg(child.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                child.wait(timeout=5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(child.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                child.wait()
        for _, log in self.logs:
            log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def main(argv):
    limit = 600.0
    if len(argv) >= 2 and argv[0] == "--limit":
        limit = float(argv[1])
        argv = argv[2:]
    if not argv or argv[0] != "--" or len(argv) < 2:
        print("usage: desktop_session.py [--limit SECONDS] -- COMMAND [ARGUMENT...]", file=sys.stderr)
        return 2
    desktop = Desktop()
    # CTest ends a test that runs past its TIMEOUT with SIGTERM (then
    # SIGKILL): the desktop goes down with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        desktop.start_x()
        desktop.start_session_bus()
        desktop.start_accessibility_bus()
        status = desktop.run(argv[1:], limit)
        if status != 0:
            desktop.show_logs()
        return status
    except Failure as failure:
        print(f"desktop_session: {failure}", file=sys.stderr)
        desktop.show_logs()
        return 1
    finally:
        desktop.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
