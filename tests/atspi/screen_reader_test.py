#!/usr/bin/python3
# The game as a screen reader meets it: the real program on a real X
# server, read and driven over AT-SPI as Orca reads and drives it, with keys
# only (the keys are sent by keysym through the accessibility registry).
#
# The rules it guards:
#  - the window is a frame named by its title; it opens with the focus on
#    «Игра "Нажми на поле"»;
#  - Tab and Shift+Tab go round the stops in the order of the table STOPS
#    (the answer buttons only in «Белое-Чёрное», the board one stop entered
#    on the square shown bottom-left, «Выход» among the text boxes), and
#    each focused object has its role, its name and the states of a focused
#    control; «Выход» says «закрыть игру» as its description, and says it
#    again after news on it;
#  - the arrow keys walk all 64 squares as they stand on the screen, each a
#    push button named as the board shows it: the square as Russian players
#    say it (as the labels give it, so turned with the board), its colour
#    and its mark; with the labels off only the colour and the mark; with
#    the board hidden no square shows or takes the focus; an arrow at the
#    board's edge tells «край доски» on the square, which keeps the focus;
#  - nothing in the window's tree is nameless (the focus mark is not in it);
#    the race pictures, the answer buttons, the text boxes and the scroll
#    bars (by their labels, value and all) have names, and the two options
#    stand in a group named «Координаты»;
#  - the text boxes are named by their label and their value in the words
#    a child hears («Поле: цэ 6», «Очки: 20», «Путь: 4», «Время: 12
#    секунд», «нет» when empty or "--"), and show no text of their own;
#    their text changes reach the screen reader as no text event and as a
#    change of the name that carries no text, so that «Время», ticking
#    while it has the focus, is not spoken every second;
#  - news of the game is the description of the object that has the focus,
#    changed with an object:property-change:accessible-description event,
#    and cleared when the focus moves on: each draw («Ход N: е 4»), the
#    tour's start and restart («Ход 1: конь на …»), a wrong answer, the
#    shark coming close (once, and again only after it fell back past 1500
#    twips) and its catch, and F2's summary, spoken again at each press.
#
#   screen_reader_test.py PROGRAM KNIGHT_PICTURE
#
# Run inside desktop_session.py, which gives it an X server and the buses.
# Every wait has a limit and fails saying what did not come.
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402  (the registry as Orca has it)

KEY_LIMIT = 10.0     # seconds for a key's effect: a focus move, a piece of news
START_LIMIT = 30.0   # for the program to show its window on the accessibility bus

KEYSYMS = {
    "Tab": 0xFF09, "Shift+Tab": 0xFE20, "space": 0x20, "Return": 0xFF0D, "KP_Enter": 0xFF8D,
    "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54, "F2": 0xFFBF,
}

# The squares as Russian chess players say them.
FILE_WORDS = ["а", "бэ", "цэ", "дэ", "е", "эф", "жэ", "аш"]
SQUARE = "(" + "|".join(FILE_WORDS) + ") ([1-8])"
DRAW = re.compile(rf"^Ход (\d+): {SQUARE}$")
KNIGHT_ON = re.compile(rf"^Ход (\d+): конь на {SQUARE}$")
LOST = re.compile(r"^Ход (\d+): (неверно|акула догнала), игра окончена$")

EVENTS = ("object:state-changed:focused", "object:property-change:accessible-description",
          "object:property-change:accessible-name", "object:text-changed")
TEXT_ROLES = ("text", "entry")
# The text boxes' names: the label, then the value as it is said.
BOX_NAME = re.compile(r"^(Поле|Очки|Путь|Время): (.+)$")
BOX_VALUE = {
    "Поле": re.compile(rf"^(нет|Э|{SQUARE})$"),
    "Очки": re.compile(r"^(нет|-?\d+)$"),
    "Путь": re.compile(r"^(нет|\d+)$"),
    "Время": re.compile(r"^(нет|(\d+) (секунда|секунды|секунд))$"),
}


def seconds_word(n):
    """The word Russian puts after a number of seconds."""
    if 11 <= n % 100 <= 14:
        return "секунд"
    return {1: "секунда", 2: "секунды", 3: "секунды", 4: "секунды"}.get(n % 10, "секунд")
BOARD = "the board"
# The Tab stops in order: role, name. The answer buttons are there only in
# «Белое-Чёрное»; the option stop is the option that is selected.
STOPS = [
    ("push button", 'Игра "Нажми на поле"'),
    ("push button", 'Игра "Задача Эйлера"'),
    ("push button", 'Игра "Белое-Чёрное"'),
    ("push button", "Чёрное"),
    ("push button", "Белое"),
    ("check box", "Перевернуть доску"),
    ("radio button", None),
    ("scroll bar", "УРОВЕНЬ 10"),
    ("scroll bar", "ДИСТАНЦИЯ 120"),
    ("push button", BOARD),
    (TEXT_ROLES, "Поле"),
    (TEXT_ROLES, "Очки"),
    ("push button", "Выход"),
    (TEXT_ROLES, "Путь"),
    (TEXT_ROLES, "Время"),
]
# What a control says of itself as its description when no news is on it.
STANDING = {"Выход": "закрыть игру"}
EDGE = "край доски"
NO_GAME = "Игра не идёт. Начни новую игру"
ANSWER_NAMES = ("Чёрное", "Белое")
FOCUSED_STATES = ("focused", "focusable", "showing", "visible", "enabled", "sensitive")

# The race: how near the shark comes before it is said close and before it
# catches the dog, and how far it must fall back to be said close again;
# twips.
CLOSE_GAP = 1000
FALLEN_BACK_GAP = 1500
CATCH_GAP = 450
SQUARE_PITCH = 960   # from one square's left edge to the next one's
SHARK_SPEED = 100    # twips a second at level 10


def race_limit(twips):
    """Seconds to wait for the shark to close a gap: twice its time, and some."""
    return 2 * twips / SHARK_SPEED + KEY_LIMIT


def end_with_parent():
    """In the program before it starts: it is sent SIGTERM when the test dies."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class Failed(Exception):
    """A check that the rest of the run cannot go on without."""


class Report:
    def __init__(self):
        self.failures = []

    def check(self, ok, message):
        if not ok:
            self.failures.append(message)
            print("FAIL: " + message, flush=True)
        return ok


def said(text):
    """A text as a screen reader speaks it: a run of blanks is one blank."""
    return " ".join(text.split())


def role_wanted(role, wanted):
    return role in wanted if isinstance(wanted, tuple) else role == wanted


def box_parts(obj):
    """A text box's label and spoken value, from its name; None for any
    other object."""
    try:
        if obj.get_role_name() not in TEXT_ROLES:
            return None
        match = BOX_NAME.match(obj.get_name())
    except GLib.Error:
        return None
    return (match.group(1), match.group(2)) if match else None


def stop_name(obj):
    """The name a stop is known by: a text box by its label."""
    parts = box_parts(obj)
    return parts[0] if parts else said(obj.get_name())


def states_of(obj):
    return {pyatspi.stateToString(s).lower().replace("_", " ") for s in obj.get_state_set().get_states()}


def describe(obj):
    try:
        return f"{obj.get_role_name()} {obj.get_name()!r}"
    except GLib.Error:
        return "an object that is gone"


class View:
    """How the board stands: labels on or off, turned or not, and the marks
    of the tour. The screen's columns x and rows y count from the top left."""

    def __init__(self, labels=True, turned=False, answers=False, board=True):
        self.labels = labels
        self.turned = turned
        self.answers = answers
        self.board = board
        self.marks = {}

    def square_at(self, x, y):
        """The square the labels give at a place: file and rank, 1..8."""
        return (8 - x, y + 1) if self.turned else (x + 1, 8 - y)

    def place_of(self, file, rank):
        return (8 - file, rank - 1) if self.turned else (file - 1, 8 - rank)

    def square_name(self, x, y):
        file, rank = self.square_at(x, y)
        colour = "чёрное" if (file + rank) % 2 == 0 else "белое"
        words = ([f"{FILE_WORDS[file - 1]} {rank}"] if self.labels else []) + [colour]
        if (x, y) in self.marks:
            words.append(self.marks[(x, y)])
        return ", ".join(words)

    def stops(self):
        table = []
        for role, name in STOPS:
            if name in ANSWER_NAMES and not self.answers:
                continue
            if name == BOARD and not self.board:
                continue
            if role == "radio button":
                name = "Вкл." if self.labels else "Выкл."
            table.append((role, name))
        return table


def spoken_square(match):
    """File and rank of a square as a piece of news says it."""
    return FILE_WORDS.index(match.group(2)) + 1, int(match.group(3))


class Game:
    """One run of the program in a working folder, and what it says."""

    def __init__(self, program, folder, report):
        self.report = report
        self.log = []           # ("focus" or "news", source, text) in arrival order
        self.focused = None     # the object that last took the focus
        self.pos = None         # the focused square's place, while on the board
        self.view = View()
        self.textless = 0       # description events that carried no text
        self.renamed = []       # (box, data) of each name change of a text box
        self.stderr = open(os.path.join(folder, "program.log"), "w+")
        env = dict(os.environ, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_QPA_PLATFORM="xcb")
        self.process = subprocess.Popen([program], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.stderr, stderr=self.stderr, start_new_session=True,
                                        preexec_fn=end_with_parent)
        pyatspi.Registry.registerEventListener(self.on_event, *EVENTS)
        self.app = self.wait_until(self.find_application, "the program on the accessibility bus", START_LIMIT)
        # Every read asks the program itself: no answer comes from a cache.
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.window = self.wait_until(
            lambda: next((c for c in self.children(self.app) if "showing" in states_of(c)), None),
            "the program's window", START_LIMIT)
        self.activate()

    # -- events and waits ---------------------------------------------------

    def on_event(self, event):
        if event.type.startswith("object:state-changed:focused"):
            if event.detail1:
                self.focused = event.source
                self.log.append(("focus", event.source, None))
            return
        if event.type.startswith("object:text-changed"):
            parts = box_parts(event.source)
            self.report.check(parts is None, f"{event.type} {event.any_data!r} came from the box "
                              f"{describe(event.source)}, whose text a screen reader would speak")
            return
        if event.type.startswith("object:property-change:accessible-name"):
            parts = box_parts(event.source)
            if parts is not None:
                self.renamed.append((event.source, event.any_data))
                self.report.check(not isinstance(event.any_data, str),
                                  f"the name change of {describe(event.source)} carries the text "
                                  f"{event.any_data!r}, which a screen reader speaks")
            return
        # A screen reader speaks the text that the event carries (Orca does,
        # and says nothing for an event that carries anything else: Qt 6.4's
        # own carries the object).
        if not isinstance(event.any_data, str):
            self.textless += 1
            return
        text = event.any_data
        if not text:
            return  # news forgotten
        self.log.append(("news", event.source, text))
        try:
            described = event.source.get_description()
        except GLib.Error as error:
            described = f"unreadable: {error}"
        self.report.check(described == text, f"the news {text!r} came on {describe(event.source)}, "
                          f"whose description is {described!r}")
        self.report.check(event.source == self.focused, f"the news {text!r} came on {describe(event.source)} "
                          f"while {describe(self.focused)} had the focus")

    def pump(self):
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def wait_until(self, condition, what, limit=KEY_LIMIT):
        deadline = time.monotonic() + limit
        while True:
            self.pump()
            result = condition()
            if result:
                return result
            if self.process.poll() is not None:
                raise Failed(f"the program ended (status {self.process.returncode}) while waiting for {what}"
                             + self.program_output())
            if time.monotonic() > deadline:
                raise Failed(f"no {what} within {limit:.0f} s")
            time.sleep(0.005)

    def program_output(self):
        self.stderr.seek(0)
        text = self.stderr.read().strip()
        return f"; it wrote:\n{text}" if text else ""

    def find_application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except GLib.Error:
                continue
        return None

    def children(self, obj):
        return [c for c in (obj.get_child_at_index(i) for i in range(obj.get_child_count())) if c is not None]

    def descendants(self, obj):
        for child in self.children(obj):
            yield child
            yield from self.descendants(child)

    def x_windows(self):
        """The X windows of the program, found by its process."""
        def found():
            done = subprocess.run(["xdotool", "search", "--pid", str(self.process.pid)],
                                  capture_output=True, text=True, timeout=KEY_LIMIT)
            return done.stdout.split()
        return self.wait_until(found, "X window of the program")

    def activate(self):
        # There is no window manager to give the window the keyboard: the
        # test does what one would. The pointer stays off the window.
        pyatspi.Registry.generateMouseEvent(1020, 760, pyatspi.MOUSE_ABS)
        for window in self.x_windows():
            done = subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True,
                                  timeout=KEY_LIMIT)
            if done.returncode == 0:
                self.x_window = window
                break
        self.wait_until(lambda: "active" in states_of(self.window), "active state on the window")
        self.focused = self.wait_until(
            lambda: next((c for c in self.descendants(self.window) if "focused" in states_of(c)), None),
            "focused control in the window")

    def title(self):
        done = subprocess.run(["xdotool", "getwindowname", self.x_window], capture_output=True, text=True,
                              timeout=KEY_LIMIT)
        return done.stdout.rstrip("\n")

    def end(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait(timeout=KEY_LIMIT)
        pyatspi.Registry.deregisterEventListener(self.on_event, *EVENTS)
        self.stderr.close()

    # -- keys ---------------------------------------------------------------

    def press(self, key):
        mark = len(self.log)
        pyatspi.Registry.generateKeyboardEvent(KEYSYMS[key], None, pyatspi.KEY_SYM)
        return mark

    def move(self, key):
        """A key that moves the focus: the object that takes it, which must
        hold the focus, and the one it left must have no news left on it."""
        left = self.focused
        mark = self.press(key)
        self.wait_until(lambda: any(entry[0] == "focus" for entry in self.log[mark:]),
                        f"focus move after {key} on {describe(left)}")
        now = self.focused
        self.report.check("focused" in states_of(now), f"{describe(now)} took the focus after {key} "
                          f"but does not hold it")
        if left is not None and left != now:
            news = left.get_description()
            standing = STANDING.get(stop_name(left), "")
            self.report.check(news == standing, f"{describe(left)} keeps the news {news!r} after the focus left "
                              f"it, not {standing!r}")
        return now

    def settle(self):
        """Every event the program sent before now is in the log: a reply
        comes after all that its sender sent before it."""
        self.window.get_name()
        self.pump()

    def news_since(self, mark):
        return [text for kind, _, text in self.log[mark:] if kind == "news"]

    def news_after(self, mark, what, limit=KEY_LIMIT):
        """The piece of news that comes after mark, once: its text."""
        textless = self.textless
        try:
            self.wait_until(lambda: self.news_since(mark), what, limit)
        except Failed as failure:
            if self.textless > textless:
                raise Failed(f"{failure}; {self.textless - textless} description events came, none with "
                             f"a text") from None
            raise
        self.settle()
        news = self.news_since(mark)
        self.report.check(len(news) == 1, f"{what}: {len(news)} pieces of news came, {news}")
        return news[0]

    def expect_news(self, mark, pattern, what, limit=KEY_LIMIT):
        text = self.news_after(mark, what, limit)
        match = pattern.match(text)
        if not match:
            raise Failed(f"{what}: the news was {text!r}")
        return match

    # -- the window's stops -------------------------------------------------

    def check_stop(self, obj, role, name, why):
        got_role, got_name, states = obj.get_role_name(), stop_name(obj), states_of(obj)
        want_name = self.view.square_name(*self.pos) if name == BOARD else name
        ok = self.report.check(role_wanted(got_role, role) and got_name == want_name,
                               f"{why}: focus on {got_role} {got_name!r}, not {role} {want_name!r}")
        if ok and role == TEXT_ROLES:
            check_box(self.report, obj, why)
        missing = [s for s in FOCUSED_STATES if s not in states]
        self.report.check(not missing, f"{why}: {got_role} {got_name!r} lacks the states {missing}")
        if name in STANDING:
            description = obj.get_description()
            self.report.check(description == STANDING[name],
                              f"{why}: {got_role} {got_name!r} says {description!r}, not {STANDING[name]!r}")
        if got_role in ("check box", "radio button"):
            checked = got_role == "radio button" or self.view.turned
            self.report.check(("checked" in states) == checked,
                              f"{why}: {got_role} {got_name!r} {'is not' if checked else 'is'} checked")
        return ok

    def stop_index(self, obj, stops):
        for i, (role, name) in enumerate(stops):
            if name == BOARD:
                if obj.get_role_name() == "push button" and said(obj.get_name()) not in [n for _, n in stops]:
                    return i
            elif role_wanted(obj.get_role_name(), role) and stop_name(obj) == name:
                return i
        raise Failed(f"the focus is on {describe(obj)}, which is none of the stops {stops}")

    def walk_stops(self, what):
        """Round all the stops with Tab, then with Shift+Tab, from the one
        that has the focus."""
        stops = self.view.stops()
        start = self.stop_index(self.focused, stops)
        for key, step in (("Tab", 1), ("Shift+Tab", -1)):
            at = start
            for _ in range(len(stops)):
                at = (at + step) % len(stops)
                obj = self.move(key)
                self.pos = (0, 7) if stops[at][1] == BOARD else None
                if not self.check_stop(obj, *stops[at], f"{what}, {key} to stop {at + 1} of {len(stops)}"):
                    raise Failed(f"{what}: the walk with {key} went off the stops")

    def focus_stop(self, role, name):
        """Tab to a stop, the shortest way round."""
        stops = self.view.stops()
        goal = stops.index((role, name))
        here = self.stop_index(self.focused, stops)
        ahead = (goal - here) % len(stops)
        key, count = ("Tab", ahead) if ahead <= len(stops) - ahead else ("Shift+Tab", len(stops) - ahead)
        for _ in range(count):
            self.move(key)
        self.pos = (0, 7) if name == BOARD else None
        self.check_stop(self.focused, role, name, f"Tab to {name}")
        return self.focused

    # -- the board ----------------------------------------------------------

    STEPS = {"Left": (-1, 0), "Right": (1, 0), "Up": (0, -1), "Down": (0, 1)}

    def arrow(self, key):
        dx, dy = self.STEPS[key]
        self.pos = (self.pos[0] + dx, self.pos[1] + dy)
        obj = self.move(key)
        self.check_stop(obj, "push button", BOARD, f"{key} to the screen's column {self.pos[0] + 1}, "
                        f"row {self.pos[1] + 1}")
        return obj

    def go_to(self, place):
        while self.pos[0] != place[0]:
            self.arrow("Right" if place[0] > self.pos[0] else "Left")
        while self.pos[1] != place[1]:
            self.arrow("Down" if place[1] > self.pos[1] else "Up")

    def walk_board(self, what):
        """Every square, row by row from the bottom left, in a snake; returns
        the 64 objects met."""
        self.focus_stop("push button", BOARD)
        met = [self.focused]
        for row in range(7, -1, -1):
            across = "Right" if (7 - row) % 2 == 0 else "Left"
            for _ in range(7):
                met.append(self.arrow(across))
            if row > 0:
                met.append(self.arrow("Up"))
        self.report.check(len(set(met)) == 64, f"{what}: the walk met {len(set(met))} squares, not 64")
        return met

    # -- the race -----------------------------------------------------------

    def image(self, name):
        found = [c for c in self.children(self.window) if c.get_role_name() == "image" and c.get_name() == name]
        if len(found) != 1:
            raise Failed(f"{len(found)} images named {name!r} in the window")
        return found[0]

    def shark_gap(self):
        """How far the shark is behind the dog, in twips, as the screen shows it."""
        if not hasattr(self, "dog"):
            self.dog, self.shark = self.image("собака"), self.image("акула")
        shark = self.shark.get_extents(Atspi.CoordType.SCREEN).x
        dog = self.dog.get_extents(Atspi.CoordType.SCREEN).x
        return (shark - dog) * self.twips_per_pixel


def text_of(obj):
    return Atspi.Text.get_text(obj, 0, -1)


def check_box(report, box, why):
    """A text box says its value as a child hears it, and shows no text of
    its own."""
    label, value = box_parts(box)
    match = BOX_VALUE[label].match(value)
    report.check(match is not None, f"{why}: the box {label} says {value!r}")
    if match and label == "Время" and match.group(2):
        n = int(match.group(2))
        report.check(match.group(3) == seconds_word(n), f"{why}: the box {label} says {value!r}, "
                     f"not «{n} {seconds_word(n)}»")
    shown = text_of(box)
    report.check(shown == "", f"{why}: the box {label} shows the text {shown!r}")


def box(game, label):
    found = [c for c in game.children(game.window) if (box_parts(c) or ("",))[0] == label]
    if len(found) != 1:
        raise Failed(f"{len(found)} text boxes named «{label}: …» in the window")
    return found[0]


def box_value(game, label):
    return box_parts(box(game, label))[1]


def check_tree(game, report, what):
    """Nothing nameless in the window's tree; the pictures, the options'
    group."""
    nameless = [f"{c.get_role_name()} at {c.get_extents(Atspi.CoordType.WINDOW).x},"
                f"{c.get_extents(Atspi.CoordType.WINDOW).y}"
                for c in game.descendants(game.window) if not c.get_name()]
    report.check(not nameless, f"{what}: nameless objects in the window: {nameless}")
    images = sorted(c.get_name() for c in game.descendants(game.window) if c.get_role_name() == "image")
    report.check(images == ["акула", "банан", "собака"], f"{what}: the window's images are named {images}")
    options = [c for c in game.descendants(game.window) if c.get_role_name() == "radio button"]
    report.check(sorted(c.get_name() for c in options) == ["Вкл.", "Выкл."],
                 f"{what}: the options are {[describe(c) for c in options]}")
    for option in options:
        group = option.get_parent()
        report.check(group.get_role_name() in ("panel", "grouping") and group.get_name() == "Координаты",
                     f"{what}: the option {option.get_name()!r} stands in {describe(group)}, "
                     f"not a group «Координаты»")


def first_start(program, folder, report):
    """A first start in an empty folder: the window, the stops and the
    squares in every view, «Нажми на поле» lost by a wrong answer, the
    tour's start, a move and its restarts, then «Выход»."""
    game = Game(program, folder, report)
    try:
        report.check(game.window.get_role_name() == "frame" and game.window.get_name() == "Тивирим"
                     and game.title() == "Тивирим",
                     f"the window is {describe(game.window)}, titled {game.title()!r}, on a first start")
        game.check_stop(game.focused, *STOPS[0], "the window opens")
        check_tree(game, report, "the opened window")
        for label in BOX_VALUE:
            check_box(report, box(game, label), "the opened window")
            value = box_value(game, label)
            report.check(value == "нет", f"the box {label} says {value!r} before any game, not «нет»")

        game.walk_stops("labels on")
        game.squares = game.walk_board("labels on")
        # The walk ends on the top row: Up finds no square further on.
        edge = game.focused
        text = game.news_after(game.press("Up"), "news of the board's edge after Up on the top row")
        report.check(text == EDGE and game.focused == edge, f"Up on the top row says {text!r} with the focus "
                     f"on {describe(game.focused)}, not {EDGE!r} on {describe(edge)}")

        game.focus_stop("radio button", "Вкл.")
        game.view.labels = False
        game.check_stop(game.move("Right"), "radio button", "Выкл.", "Right from «Вкл.»")
        game.walk_stops("labels off")
        game.walk_board("labels off")
        game.focus_stop("radio button", "Выкл.")
        game.view.labels = True
        game.check_stop(game.move("Left"), "radio button", "Вкл.", "Left from «Выкл.»")

        rotate = game.focus_stop("check box", "Перевернуть доску")
        game.press("space")
        game.wait_until(lambda: "checked" in states_of(rotate), "check on «Перевернуть доску» after Space")
        game.view.turned = True
        game.walk_stops("board turned")
        game.walk_board("board turned")
        game.focus_stop("check box", "Перевернуть доску")
        game.press("space")
        game.wait_until(lambda: "checked" not in states_of(rotate), "check off «Перевернуть доску» after Space")
        game.view.turned = False
        check_tree(game, report, "after the walks")

        click_square_game(game, report)
        knight_tour(game, report)

        # «Выход» ends the program.
        game.focus_stop("push button", "Выход")
        game.press("space")
        deadline = time.monotonic() + KEY_LIMIT
        while game.process.poll() is None and time.monotonic() < deadline:
            game.pump()
            time.sleep(0.01)
        report.check(game.process.poll() == 0, f"«Выход» did not end the program (status {game.process.poll()})"
                     + game.program_output())
    finally:
        game.end()


def click_square_game(game, report):
    """«Нажми на поле»: three right answers (Space, Return, Enter) and a wrong
    one, each square found from the news."""
    game.focus_stop(*STOPS[0])
    match = game.expect_news(game.press("space"), DRAW, "first draw of «Нажми на поле»")
    report.check(int(match.group(1)) == 1, f"the first draw is told as {match.group(0)!r}")
    target = box_value(game, "Поле")
    report.check(target == f"{match.group(2)} {match.group(3)}", f"the box Поле says {target!r} after the news "
                 f"{match.group(0)!r}")
    seconds_tick_unspoken(game, report)
    game.focus_stop("push button", BOARD)
    text = game.news_after(game.press("F2"), "news after F2 in «Нажми на поле»")
    want = f"Найди {match.group(2)} {match.group(3)}. "
    report.check(text.startswith(want), f"F2 in «Нажми на поле» says {text!r}, not {want!r} first")
    for draw, key in enumerate(("space", "Return", "KP_Enter"), start=2):
        game.go_to(game.view.place_of(*spoken_square(match)))
        match = game.expect_news(game.press(key), DRAW, f"draw {draw} after {key} on the right square")
        report.check(int(match.group(1)) == draw, f"draw {draw} is told as {match.group(0)!r}")
    target = game.view.place_of(*spoken_square(match))
    wrong = next(p for p in ((target[0] + 1, target[1]), (target[0] - 1, target[1])) if 0 <= p[0] < 8)
    game.go_to(wrong)
    lost = game.expect_news(game.press("space"), LOST, "news of the wrong answer")
    report.check(lost.group(0) == "Ход 4: неверно, игра окончена", f"the wrong answer is told as {lost.group(0)!r}")
    target = box_value(game, "Поле")
    report.check(target == "нет", f"after the game the box Поле, showing \"--\", says {target!r}, not «нет»")
    # A square pressed once the game is over is no answer.
    text = game.news_after(game.press("space"), "news of a square pressed after the game")
    report.check(text == NO_GAME, f"a square pressed after the game says {text!r}, not {NO_GAME!r}")


def seconds_tick_unspoken(game, report):
    """«Время» with the focus while a game runs: its name follows the
    seconds, each tick told by a change of the name that carries no text,
    and nothing is spoken."""
    timer = game.focus_stop(TEXT_ROLES, "Время")
    mark, renames = len(game.log), len(game.renamed)
    seen = [box_value(game, "Время")]

    def ticked_twice():
        value = box_value(game, "Время")
        if value != seen[-1]:
            seen.append(value)
        return len(seen) >= 3
    game.wait_until(ticked_twice, "two ticks of «Время» while it has the focus", 4 + KEY_LIMIT)
    game.settle()
    told = [data for source, data in game.renamed[renames:] if source == timer]
    report.check(len(told) >= 2, f"«Время» went {seen} while it had the focus, told by {len(told)} name changes")
    news = game.news_since(mark)
    report.check(not news, f"«Время» ticking with the focus brought the news {news}")
    check_box(report, timer, "«Время» ticking")


KNIGHT_STEPS = [(1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2)]


def knight_tour(game, report):
    """«Задача Эйлера»: the start, one knight move by keys and the marks it
    leaves, a restart by each change of the level."""
    game.focus_stop(*STOPS[1])
    match = game.expect_news(game.press("space"), KNIGHT_ON, "news of the tour's start")
    report.check(int(match.group(1)) == 1, f"the tour's start is told as {match.group(0)!r}")
    shown = box_value(game, "Поле")
    report.check(shown == "Э", f"in the tour the box Поле says {shown!r}, not «Э»")
    file, rank = spoken_square(match)
    start = game.view.place_of(file, rank)
    game.view.marks = {start: "конь"}
    game.focus_stop("push button", BOARD)
    game.go_to(start)
    to_file, to_rank = next((file + df, rank + dr) for df, dr in KNIGHT_STEPS
                            if 1 <= file + df <= 8 and 1 <= rank + dr <= 8)
    target = game.view.place_of(to_file, to_rank)
    game.go_to(target)
    square = game.focused
    arrived = game.news_after(game.press("space"), "news of the knight's move")
    words = f"{FILE_WORDS[to_file - 1]} {to_rank}"
    report.check(arrived == f"Ход 2: конь на {words}", f"the knight's move to {words} is told as {arrived!r}")
    game.view.marks = {start: "1", target: "конь"}
    want = game.view.square_name(*target)
    game.wait_until(lambda: said(square.get_name()) == want, f"name {want!r} on the square the knight moved to")
    text = game.news_after(game.press("F2"), "news after F2 in the tour")
    report.check(text.startswith(f"Конь на {words}, ход 2. "), f"F2 in the tour says {text!r}")
    # A square no knight's move away, and the square the knight came from.
    near = next((x, y) for x, y in ((target[0] + 1, target[1]), (target[0] - 1, target[1])) if 0 <= x < 8)
    game.go_to(near)
    text = game.news_after(game.press("space"), "news of a click that is no knight's move")
    report.check(text == "так конь не ходит", f"a click that is no knight's move says {text!r}")
    game.go_to(start)
    text = game.news_after(game.press("space"), "news of a move onto the square the knight came from")
    report.check(text == "здесь конь уже был", f"a move onto a visited square says {text!r}")

    level = game.focus_stop("scroll bar", "УРОВЕНЬ 10")
    for key, value in (("Left", 9), ("Right", 10)):
        mark = game.press(key)
        match = game.expect_news(mark, KNIGHT_ON, f"news of the tour's restart after {key} on the level")
        report.check(int(match.group(1)) == 1, f"the tour's restart is told as {match.group(0)!r}")
        game.view.marks = {game.view.place_of(*spoken_square(match)): "конь"}
        game.wait_until(lambda: said(level.get_name()) == f"УРОВЕНЬ {value}",
                        f"name «УРОВЕНЬ {value}» on the level's scroll bar")


def later_start(program, folder, report):
    """A start with a record: the window's name, «Белое-Чёрное» with the
    board hidden, the shark's approach and catch, then F2."""
    with open(os.path.join(folder, "record.dat"), "wb") as f:
        f.write(b"120\r\n")
    with open(os.path.join(folder, "name.dat"), "wb") as f:
        f.write('"Маша"\r\n'.encode("cp1251"))
    game = Game(program, folder, report)
    try:
        title = game.title()
        report.check(game.window.get_role_name() == "frame" and game.window.get_name() == title
                     and "Король игры Маша" in title,
                     f"the window is {describe(game.window)}, titled {title!r}, with a record")
        game.squares = sorted((c for c in game.children(game.window) if c.get_role_name() == "push button"
                               and re.match(rf"^{SQUARE}, ", c.get_name())),
                              key=lambda c: (c.get_extents(Atspi.CoordType.SCREEN).x,
                                             -c.get_extents(Atspi.CoordType.SCREEN).y))
        if len(game.squares) != 64:
            raise Failed(f"{len(game.squares)} squares in the window, not 64")
        columns = sorted({s.get_extents(Atspi.CoordType.SCREEN).x for s in game.squares})
        game.twips_per_pixel = SQUARE_PITCH / (columns[1] - columns[0])
        distance = game.focus_stop("scroll bar", "ДИСТАНЦИЯ 120")
        for key, value in (("Left", 110), ("Right", 120)):
            game.press(key)
            game.wait_until(lambda: said(distance.get_name()) == f"ДИСТАНЦИЯ {value}",
                            f"name «ДИСТАНЦИЯ {value}» on the distance's scroll bar after {key}")
        right = white_black_game(game, report)
        summary(game, report, right)
        check_tree(game, report, "after «Белое-Чёрное»")
    finally:
        game.end()


def answer_colour(game, match):
    file, rank = spoken_square(match)
    answer = "Чёрное" if (file + rank) % 2 == 0 else "Белое"
    if game.focused.get_name() != answer:
        game.focus_stop("push button", answer)
    return game.expect_news(game.press("space"), DRAW, f"the draw after the answer {answer}")


def white_black_game(game, report):
    """«Белое-Чёрное»: the stops with the board hidden; right answers until
    the shark is told close; right answers that keep it within 1500 twips,
    so that coming near again is not told; right answers that put it past
    1500, so that it is told close again; then its catch. Returns the
    number of right answers."""
    game.focus_stop(*STOPS[2])
    news = [game.expect_news(game.press("space"), DRAW, "first draw of «Белое-Чёрное»")]
    game.view = View(answers=True, board=False)
    game.walk_stops("board hidden")
    for state in ("showing", "focusable"):
        having = [s.get_name() for s in game.squares if state in states_of(s)]
        report.check(not having, f"with the board hidden {len(having)} squares are {state}: {having[:3]}…")

    def answer():
        match = answer_colour(game, news[-1])
        news.append(match)

    margin = 2 * game.twips_per_pixel  # the dog and the shark each stand at the nearest pixel

    def wait_close(what):
        """Waits until the screen shows the shark nearer than CLOSE_GAP, and
        returns the news that came meanwhile. The gap only shrinks while no
        answer is given: one seen just after a piece of news came is no
        wider than the gap it was told at."""
        mark, told = len(game.log), []

        def near():
            gap = game.shark_gap()
            for text in game.news_since(mark)[len(told):]:
                told.append(text)
                report.check(gap < CLOSE_GAP + margin, f"{text!r} is told {gap:.0f} twips behind the dog")
            return gap < CLOSE_GAP - margin
        game.wait_until(near, f"shark within {CLOSE_GAP} twips ({what})", race_limit(game.shark_gap() - CLOSE_GAP))
        # The tick that brought the shark there has been sent, and its news.
        game.settle()
        near()
        return told

    for _ in range(3):
        answer()
    told = wait_close("first approach")
    report.check(told == [f"Ход {len(news)}: акула близко"],
                 f"the shark's first approach is told as {told}")

    widest = 0
    for _ in range(4):
        answer()
        widest = max(widest, game.shark_gap())
    report.check(widest < FALLEN_BACK_GAP - margin,
                 f"the test meant to keep the shark within {FALLEN_BACK_GAP} twips, it fell back {widest:.0f}")
    told = wait_close("near again without falling back")
    report.check(not told, f"the shark, never past {FALLEN_BACK_GAP} twips, is told again: {told}")

    while game.shark_gap() < FALLEN_BACK_GAP + margin:
        answer()
        if len(news) > 40:
            raise Failed("forty right answers did not put the shark past 1500 twips")
    told = wait_close("approach after falling back")
    report.check(told == [f"Ход {len(news)}: акула близко"],
                 f"the shark's approach after it fell back is told as {told}")

    lost = game.expect_news(len(game.log), LOST, "news of the shark's catch", race_limit(CLOSE_GAP - CATCH_GAP))
    report.check(lost.group(0) == f"Ход {len(news)}: акула догнала, игра окончена",
                 f"the shark's catch is told as {lost.group(0)!r}")
    gap = game.shark_gap()
    report.check(gap < CATCH_GAP + margin, f"the catch is told {gap:.0f} twips behind the dog")
    for i, match in enumerate(news, start=1):
        report.check(int(match.group(1)) == i, f"draw {i} of «Белое-Чёрное» is told as {match.group(0)!r}")
    return len(news) - 1


def summary(game, report, right):
    """F2 from controls of each kind, twice on the first, after the game
    was lost: no game in play."""
    score, path, time_said = (box_value(game, n) for n in ("Очки", "Путь", "Время"))
    report.check((score, path) == (str(10 * right), str(right)),
                 f"after {right} right answers at level 10 the boxes say {score!r} points, path {path!r}")
    seconds = time_said.split(" ")[0]
    want = f"Игра не идёт. Очки {score}, путь {path}, время {seconds}. Король игры Маша, 120 очков"
    for role, name, presses in (("push button", "Белое", 2), (TEXT_ROLES, "Время", 1), ("push button", "Выход", 1),
                                ("scroll bar", "ДИСТАНЦИЯ 120", 1), ("check box", "Перевернуть доску", 1)):
        game.focus_stop(role, name)
        for press in range(1, presses + 1):
            text = game.news_after(game.press("F2"), f"news after F2 (press {press}) on {name}")
            report.check(text == want, f"F2 (press {press}) on {name} says {text!r}, not {want!r}")


def main(program, picture):
    report = Report()
    started = time.monotonic()
    for run in (first_start, later_start):
        folder = tempfile.mkdtemp(prefix="tivirim-reader-")
        shutil.copy(picture, os.path.join(folder, "Night.ico"))
        try:
            run(program, folder, report)
        except Failed as failure:
            report.check(False, f"{run.__name__}: {failure}")
        except (GLib.Error, subprocess.SubprocessError) as error:
            traceback.print_exc()
            report.check(False, f"{run.__name__}: {error}")
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    print(f"{len(report.failures)} failed, in {time.monotonic() - started:.1f} s", flush=True)
    return 1 if report.failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print("usage: screen_reader_test.py PROGRAM KNIGHT_PICTURE", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
