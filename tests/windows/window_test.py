#!/usr/bin/env python3
"""The main window of the Linux build and of the Windows build (installed, under wine) driven by the same keystrokes
on an Xvfb server of its own: typed codes saved as reports through each platform's real file dialog must match byte
for byte (date line aside); with the simulated vendor library a presented tag fills the fields and lights the reader
lamp; in keyboard mode the tag's text is typed into another Windows application once, exactly, with a US and with a
French keymap (whose digits need Shift); a device-change message wakes
the reader search; a Windows run shows no message without a PC/SC service.

Usage: window_test.py --linux-window PATH --linux-simlib DIR --wine WINE --installed DIR --sim-dll PATH
                      --receiver PATH --devicechange PATH --work DIR [--only NAME]"""

import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xwindow as xw  # noqa: E402

TITLE = "Codarvine RFID"
# The window's tab order: the standard list, then the fields, then the buttons.
TAB_ORDER = ["ComboBoxStandard", "EditDane", "EditHex", "EditHexR", "Edit6H8D", "Edit6H8DR", "Edit8H10D",
             "Edit8H10DR", "Edit9H10D", "Edit9H10DR", "Edit10H13D", "Edit10H13DR", "Edit12H15D", "Edit12H15DR",
             "Edit14H17D", "Edit14H17DR", "Edit16H20D", "Edit16H20DR", "EditWEG24A", "EditWEG24AR", "EditWEG32A",
             "EditWEG32AR", "BitBtnZapisz", "BitBtnZamknij"]
GREEN, RED, SILVER = (0, 128, 0), (255, 0, 0), (192, 192, 192)

# What a user types: a code, a reversed code, a decimal finished with Enter, a Wiegand pair.
INPUT_CASES = [
    ("code", "EditHex", "0012345678", None),
    ("reversed code", "EditHexR", "7856341200", None),
    ("decimal with Enter", "Edit8H10D", "305419896", "Return"),
    ("Wiegand pair", "EditWEG24A", "123,45678", None),
]
TAG_SCRIPT = 'reader "Zorva Reader";tag 2 04A1B2C3 at 1500'
SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)


def window_picture(window):
    """The window's pixels as the server holds them now: (bytes per line, pixel bytes), or None once it is gone."""
    result = subprocess.run(["xwd", "-id", str(window), "-silent"], capture_output=True)
    if result.returncode != 0 or len(result.stdout) < 100:
        return None
    header = struct.unpack(">25I", result.stdout[:100])
    return header[12], result.stdout[header[0] + 12 * header[19]:]


def changed_bytes(before, after):
    """How much of the picture changed: for each line that differs, the span from its first to its last changed
    byte. A blinking text cursor changes a narrow span of a few lines; text written into a box a wide one."""
    if before is None or after is None or before[0] != after[0] or len(before[1]) != len(after[1]):
        return None
    line, old, new = before[0], before[1], after[1]
    changed = 0
    for start in range(0, len(old), line):
        a, b = old[start:start + line], new[start:start + line]
        if a == b:
            continue
        first = next(i for i in range(len(a)) if a[i] != b[i])
        last = next(i for i in range(len(a) - 1, -1, -1) if a[i] != b[i])
        changed += last - first + 1
    return changed


def wait_drawn(window, what, timeout=30, looks=3, cursor_bytes=1000):
    """Waits until a window that has just appeared has drawn itself, text in its boxes included: `looks` pictures in
    a row, 0.2 s apart, that differ by no more than a blinking cursor."""
    state = {"last": None, "steady": 0}

    def steady():
        picture = window_picture(window)
        change = changed_bytes(state["last"], picture)
        state["steady"] = state["steady"] + 1 if change is not None and change <= cursor_bytes else 0
        state["last"] = picture
        return state["steady"] >= looks - 1

    xw.wait_for(what, steady, timeout=timeout)


def holds(what, predicate, seconds, interval=0.2):
    """Checks that a state lasts for `seconds` (something the program must not do meanwhile), failing as soon as it
    ends."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        assert predicate(), f"{what} ended early"
        time.sleep(interval)


def menu_letters(object_name):
    """The letters that choose a menu entry, found by its object name in the window's form: its mnemonic in the
    Polish text of the form and in the English translation, whichever language the window shows."""
    form = ElementTree.parse(os.path.join(SOURCES, "src", "gui", "unitunique1.ui"))
    text = next(action.findtext("property[@name='text']/string") for action in form.iter("action")
                if action.get("name") == object_name)
    texts = [text]
    translations = ElementTree.parse(os.path.join(SOURCES, "translations", "codarvine_en.ts"))
    texts += [message.findtext("translation") for message in translations.iter("message")
              if message.findtext("source") == text]
    return {t[t.index("&") + 1].lower() for t in texts if t and "&" in t[:-1]}


class Platform:
    """Starts the window of one build and names files as its file dialog wants them."""

    def __init__(self, name, command, env):
        self.name, self.command, self.env = name, command, env

    def dialog_path(self, path):
        return path

    def start(self, extra_env=None):
        env = dict(self.env, **(extra_env or {}))
        before = set(xw.windows_named(TITLE))
        process = subprocess.Popen(self.command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        window = xw.wait_for(f"the {self.name} window", lambda: next(
            (w for w in xw.windows_named(TITLE) if w not in before), None), timeout=90)
        return process, window

    def stop(self, process):
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGTERM)
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()


class Wine(Platform):
    def __init__(self, wine, installed, env):
        super().__init__("Windows", [wine, os.path.join(installed, "codarvine-rfid.exe")], env)
        self.wine = wine

    def dialog_path(self, path):
        return "Z:" + path.replace("/", "\\")

    def stop(self, process):
        super().stop(process)
        # The program's own process is wine's loader; make sure the Windows process is gone as well.
        subprocess.run([self.wine, "taskkill", "/f", "/im", "codarvine-rfid.exe"], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def focus(window):
    xw.xdotool("windowfocus", "--sync", window, check=False)
    x, y, width, _ = xw.geometry(window)
    # A click on the window's empty lower-left corner, which wine needs to make it the foreground window.
    xw.click(window, 4, 640)


def tab_to(start, target):
    steps = (TAB_ORDER.index(target) - TAB_ORDER.index(start)) % len(TAB_ORDER)
    xw.keys(*["Tab"] * steps)


def save_report(platform, window, focused_field, path):
    """Saves the report with the keyboard only: Tab to "Zapisz", Space, the path into the file dialog, Enter, and
    Enter again on the message that says where it went. Returns the report's text without its date line."""
    if os.path.exists(path):
        os.remove(path)
    tab_to(focused_field, "BitBtnZapisz")
    before = xw.top_windows()
    xw.keys("space")
    dialog = xw.wait_new_window(before, "the file dialog", timeout=30)
    wait_drawn(dialog, "the file dialog to fill its own name box")  # it does so after it appears
    # The proposed name goes: Windows' name box knows no Ctrl+A, both know Home and Shift+End.
    xw.keys("End", "shift+Home", "BackSpace")
    xw.type_text(platform.dialog_path(path))
    xw.keys("Return")
    xw.wait_for(f"{platform.name}: the report at {path}", lambda: os.path.exists(path), timeout=30)
    message = xw.wait_new_window(before | {dialog}, "the message that the report was saved", timeout=30)
    wait_drawn(message, "the message to be shown")
    xw.keys("Return")
    xw.wait_for("the message to close", lambda: message not in xw.top_windows(), timeout=30)
    with open(path, "rb") as file:
        text = file.read()
    # The time of generation differs from run to run and is written in each system's own way (Polish or English,
    # whichever language the system's locale gives both windows).
    return b"".join(line for line in text.splitlines(keepends=True)
                    if not line.startswith((b"Wygenerowano:", b"Generated:")))


def typed_reports(platform, work):
    reports = {}
    for name, field, text, finish in INPUT_CASES:
        process, window = platform.start()
        try:
            focus(window)
            tab_to("ComboBoxStandard", field)
            xw.type_text(text)
            if finish:
                xw.keys(finish)
            reports[name] = save_report(platform, window, field,
                                        os.path.join(work, f"{platform.name}-{name.replace(' ', '-')}.txt"))
        finally:
            platform.stop(process)
    return reports


def lamp(window, colour):
    return xw.count_colour(window, colour, right=120, bottom=90) > 300


def tag_report(platform, work, env):
    process, window = platform.start({"CODARVINE_SIMREADER": TAG_SCRIPT, **env})
    try:
        xw.wait_for(f"{platform.name}: the reader lamp to go green", lambda: lamp(window, GREEN), timeout=60)
        focus(window)
        return save_report(platform, window, "ComboBoxStandard", os.path.join(work, f"{platform.name}-tag.txt"))
    finally:
        platform.stop(process)


FORM_HEIGHT = 648  # the window's contents below its menu bar
EDIT_HEX_CENTRE = (210, 240)


def click_in_form(window, x, y):
    """A click at (x, y) of the window's contents, below the menu bar, whatever its height on this platform."""
    menu_bar = xw.geometry(window)[3] - FORM_HEIGHT
    xw.click(window, x, menu_bar + y)


def switch_keyboard_mode_on(window):
    """Program > Włącz klawiaturę (File > Keyboard on in English): the menu bar's first menu, opened with a click,
    and in it the entry MenuItemKlawiaturaWlacz chosen by its mnemonic, the same letter in both languages. Only one
    of the two keyboard entries is shown at a time, so the letter is the entry's alone."""
    letters = menu_letters("MenuItemKlawiaturaWlacz")
    assert len(letters) == 1, f"the keyboard entry's mnemonic differs between the languages: {letters}"
    before = xw.top_windows()
    xw.click(window, 25, 8)
    menu = xw.wait_new_window(before, "the Program menu", timeout=20)
    wait_drawn(menu, "the Program menu to be shown")
    xw.keys(letters.pop())
    xw.wait_for("the menu to close", lambda: menu not in xw.top_windows(), timeout=20)


class SimulatedLibrary:
    """The simulated vendor library where Windows keeps drivers' DLLs, for the length of a check."""

    def __init__(self, dll):
        self.dll = dll
        self.path = os.path.join(os.environ["WINEPREFIX"], "drive_c", "windows", "system32", "ftd2xx.dll")

    def __enter__(self):
        shutil.copy(self.dll, self.path)

    def __exit__(self, *exc):
        os.remove(self.path)


class Keymap:
    """The X server's keymap for the length of a check; wine programs started meanwhile type with its layout."""

    def __init__(self, layout):
        self.layout = layout

    def __enter__(self):
        subprocess.run(["setxkbmap", self.layout], check=True)

    def __exit__(self, *exc):
        subprocess.run(["setxkbmap", "us"], check=True)


def whole_code(path, length):
    """The other application's text once it is `length` characters long, right or wrong: it saves after every
    character, so a shorter text is one still being typed."""
    with open(path, encoding="utf-8") as file:
        text = file.read()
    return text if len(text) >= length else None


def check_wedge(wine, args, keymap):
    typed = os.path.join(args.work, "typed.txt")
    if os.path.exists(typed):
        os.remove(typed)
    # The tag comes once the user has had time to choose the field and turn to the other application, and stays on
    # the reader for five seconds: nothing more may come meanwhile. A second tag after it marks the end of that
    # time: typed right behind the first, it shows that the first was typed once.
    script = 'reader "Zorva Reader";tag 2 04A1B2C3 at 25000 for 5000;tag 2 0A1B2C3D at 32000'
    with SimulatedLibrary(args.sim_dll), Keymap(keymap):
        process, window = wine.start({"CODARVINE_SIMREADER": script})
        before = xw.top_windows()
        receiver = subprocess.Popen([wine.wine, args.receiver, wine.dialog_path(typed)], env=wine.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            other = xw.wait_new_window(before, "the other application's window", timeout=60)
            xw.wait_for("the other application to start", lambda: os.path.exists(typed), timeout=30)
            focus(window)
            switch_keyboard_mode_on(window)
            click_in_form(window, *EDIT_HEX_CENTRE)
            xw.click(other, 150, 80)
            text = xw.wait_for("the tag's text in the other application", lambda: whole_code(typed, 8), timeout=90)
            assert text == "04A1B2C3", f"typed into the other application: {text!r}"
            text = xw.wait_for("the second tag's text behind the first", lambda: whole_code(typed, 16), timeout=60)
            assert text == "04A1B2C30A1B2C3D", f"typed more than once: {text!r}"
            found = xw.top_windows() - before - {other}
            assert not found, f"windows nobody asked for: {found}"
        finally:
            wine.stop(process)
            if receiver.poll() is None:
                os.killpg(receiver.pid, signal.SIGKILL)


def check_device_change(wine, args):
    # The reader is off the bus for the first nine seconds: the five searches after the start find nothing and the
    # search stops; only a device-change message starts it again.
    script = 'reader "Zorva Reader";fault unplug at 0 for 9000'
    with SimulatedLibrary(args.sim_dll):
        process, window = wine.start({"CODARVINE_SIMREADER": script})
        try:
            started = time.monotonic()
            xw.wait_for("the lamp to show no reader", lambda: lamp(window, SILVER), timeout=30)
            # The reader comes back on the bus at nine seconds, after the searches have ended: unnoticed.
            no_reader = lambda: lamp(window, SILVER) and not lamp(window, GREEN)  # noqa: E731
            holds("no reader shown while the reader is off the bus", no_reader,
                  max(0.0, 14 - (time.monotonic() - started)))
            send = [wine.wine, args.devicechange, TITLE]
            # The window has handled each message when the sender returns (it sends, not posts, it); a search woken
            # by it would find the reader within two of its one-second ticks.
            subprocess.run(send + ["other"], env=wine.env, check=True)
            holds("no reader shown after a device change that is no arrival", no_reader, 4)
            subprocess.run(send + ["arrival"], env=wine.env, check=True)
            xw.wait_for("the reader found after the arrival", lambda: lamp(window, GREEN), timeout=30)
        finally:
            wine.stop(process)


def start_xvfb():
    """An X server of our own, large enough for the window; its display goes into this process's environment."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset", "-screen", "0",
                               "1280x1024x24"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        display = pipe.readline().strip()
    if not display:
        raise SystemExit("Xvfb did not start")
    os.environ["DISPLAY"] = ":" + display
    return server


def main():
    parser = argparse.ArgumentParser()
    for option in ("linux-window", "linux-simlib", "wine", "installed", "sim-dll", "receiver", "devicechange",
                   "work"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--only", action="append")
    parser.add_argument("--own-display", action="store_true", help="an Xvfb of its own even where DISPLAY is set")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    server = start_xvfb() if "DISPLAY" not in os.environ or args.own_display else None
    linux = Platform("Linux", [args.linux_window], dict(os.environ, QT_QPA_PLATFORM="xcb"))
    wine = Wine(args.wine, args.installed, dict(os.environ))
    checks = {
        "typed codes": lambda: check_typed(linux, wine, args),
        "reader tag": lambda: check_tag(linux, wine, args),
        "keyboard wedge": lambda: check_wedge(wine, args, "us"),
        "keyboard wedge, French keymap": lambda: check_wedge(wine, args, "fr"),
        "device change": lambda: check_device_change(wine, args),
    }
    failed = 0
    for name, check in checks.items():
        if args.only and name not in args.only:
            continue
        start = time.monotonic()
        try:
            check()
            print(f"ok    {name} ({time.monotonic() - start:.1f} s)")
        except AssertionError as error:
            failed += 1
            print(f"FAIL  {name}: {error}")
    if server:
        server.terminate()
        server.wait()
    return 1 if failed else 0


def check_typed(linux, wine, args):
    expected = typed_reports(linux, args.work)
    got = typed_reports(wine, args.work)
    for name, _, _, _ in INPUT_CASES:
        assert got[name] == expected[name], f"{name}: the Windows report differs:\n{got[name]!r}\n{expected[name]!r}"


def check_tag(linux, wine, args):
    expected = tag_report(linux, args.work, {"LD_LIBRARY_PATH": args.linux_simlib})
    assert b"04A1B2C3" in expected, f"the Linux report shows no tag:\n{expected!r}"
    with SimulatedLibrary(args.sim_dll):
        got = tag_report(wine, args.work, {})
    assert got == expected, f"the Windows report of the tag differs:\n{got!r}\n{expected!r}"


if __name__ == "__main__":
    sys.exit(main())
