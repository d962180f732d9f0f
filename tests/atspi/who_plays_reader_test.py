#!/usr/bin/python3
# «Кто играет?» as a screen reader meets it: the real program started in a
# game's folder with a class list, on an X server and buses of its own, read
# and driven over AT-SPI with keys alone (sent by keysym through the
# accessibility registry).
#
# The rules it guards:
#  - before the game window, a dialog named «Кто играет?» shows the
#    children's names as push buttons, each named exactly as the list
#    writes it (an ampersand included), in the list's order, and «Гость»
#    last; the focus starts on the first name;
#  - Right moves the focus on to the next name, Left back, and Return picks
#    the focused one: the dialog goes, the game window opens, and the
#    child's own folder is made in the game's folder, with no journal.csv
#    at its top.
#
#   who_plays_reader_test.py PROGRAM
#
# Run inside desktop_session.py. Every wait has a limit and fails saying
# what did not come.
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen_reader_test as reader  # noqa: E402  (its game, waits and keys)

NAMES = ["Аня", "Борис", "Том & Джерри", "Вера"]


def buttons(game):
    return [c for c in game.descendants(game.window) if c.get_role_name() == "push button"]


def run(program, folder, report):
    with open(os.path.join(folder, "ученики.txt"), "w", encoding="utf-8") as listing:
        listing.write("\ufeff" + "\r\n".join(NAMES) + "\r\n")
    game = reader.Game(program, folder, report)
    print(f"asked by {reader.describe(game.window)}, focus on {reader.describe(game.focused)}", flush=True)
    try:
        report.check(game.window.get_name() == "Кто играет?",
                     f"the first window is {game.window.get_name()!r}, not «Кто играет?»")
        names = [b.get_name() for b in buttons(game)]
        report.check(names == NAMES + ["Гость"], f"the dialog's buttons are {names!r}")
        report.check(game.focused.get_name() == NAMES[0] and game.focused.get_role_name() == "push button",
                     f"the focus starts on {reader.describe(game.focused)}, not on {NAMES[0]!r}")
        for key, name in (("Right", NAMES[1]), ("Right", NAMES[2]), ("Left", NAMES[1]), ("Right", NAMES[2])):
            now = game.move(key)
            report.check(now.get_name() == name, f"{key} moved the focus to {reader.describe(now)}, not {name!r}")
        game.press("Return")
        frame = game.wait_until(
            lambda: next((c for c in game.children(game.app)
                          if "showing" in reader.states_of(c) and c.get_name().startswith("Тивирим")), None),
            "the game window after Return", reader.START_LIMIT)
        report.check(frame.get_role_name() == "frame", f"the game window is {reader.describe(frame)}")
        still = [c.get_name() for c in game.children(game.app)
                 if "showing" in reader.states_of(c) and c.get_name() == "Кто играет?"]
        report.check(not still, "the dialog still shows after Return")
        chosen = os.path.join(folder, NAMES[2])
        report.check(os.path.isdir(chosen) and not os.path.islink(chosen),
                     f"no folder of its own for {NAMES[2]!r}: {sorted(os.listdir(folder))!r}")
        report.check(not os.path.exists(os.path.join(folder, "journal.csv")), "a journal.csv at the game's top")
    finally:
        game.end()


def main(program):
    report = reader.Report()
    started = time.monotonic()
    folder = tempfile.mkdtemp(prefix="tivirim-who-plays-")
    try:
        run(program, folder, report)
    except reader.Failed as failure:
        report.check(False, str(failure))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print(f"{len(report.failures)} failed, in {time.monotonic() - started:.1f} s", flush=True)
    return 1 if report.failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: who_plays_reader_test.py PROGRAM", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
