#!/usr/bin/python3
"""The window as assistive technology sees it, over AT-SPI.

Starts the window program with its demo device on the virtual display this script runs on
(run.sh gives it one, and a session bus of its own), goes through it with the keys, and checks,
for the main window, each of its four pages, each dialog (About, Apply to selected, Backup
selected, login, history, information, firmware) and a question box: every control that takes the focus has a name; Tab visits the
controls in the order they stand (top to bottom, left to right, a group box's controls
together) and comes round; and a password typed into a password edit shows nowhere in the
tree: no name, description, text or value holds it, nor a run of as many stars.

Keys go to the window as a person's would (xdotool through the X server). Exit status 0 when
all holds, 1 with the failures listed, 77 (skipped) when a tool it needs is missing.
"""

import os
import shutil
import subprocess
import sys
import time

SKIP = 77

try:
    import pyatspi
except ImportError:
    print("SKIPPED: python3-pyatspi is not installed (scripts/deps installs it)")
    sys.exit(SKIP)

DEMO_PASSWORD = "9417"  # the demo device's login password (model/ToolSettings.h)
PAGE_PASSWORD = "Zq7kX2"  # typed into the product page's password edit, never saved

failures = []


def fail(surface, text):
    failures.append(f"{surface}: {text}")
    print(f"FAIL {surface}: {text}", flush=True)


def wait_for(what, condition, seconds=20.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise TimeoutError(f"timed out waiting for {what}")


def children(acc):
    try:
        return [c for c in acc if c is not None]
    except Exception:  # an object that went away while we looked
        return []


def walk(acc):
    yield acc
    for child in children(acc):
        yield from walk(child)


def state(acc, flag):
    try:
        return acc.getState().contains(flag)
    except Exception:
        return False


def role(acc):
    try:
        return acc.getRoleName()
    except Exception:
        return ""


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def describe(acc):
    return f"{role(acc)} '{acc.name}'"


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True, timeout=10)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True, timeout=30)


class Window:
    """The window program and its application object in the accessibility tree."""

    def __init__(self, program):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   QT_ACCESSIBILITY="1")
        # The history goes where run.sh's scratch HOME puts it, so that its dialogs open.
        self.process = subprocess.Popen([program, "--demo"], env=env)
        self.app = wait_for("the window on the accessibility bus", lambda: next(
            (a for a in children(pyatspi.Registry.getDesktop(0))
             if a.get_process_id() == self.process.pid), None), 60)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def top_levels(self):
        return [w for w in children(self.app) if state(w, pyatspi.STATE_SHOWING)]

    def focused(self):
        """The control with the focus. Qt marks the current page tab focused while its tab bar
        has the focus, and may leave that mark when the focus goes on: a page tab counts (as
        its tab bar) only when nothing else is focused. A table's current cell counts as the
        table."""
        found = [acc for acc in walk(self.app) if state(acc, pyatspi.STATE_FOCUSED)
                 and role(acc) not in ("frame", "dialog", "filler", "window")]
        others = [acc for acc in found if role(acc) not in ("page tab", "table cell")]
        if others:
            return others[-1]
        # A focused cell stands for its table, which holds the focus; a table may leave the
        # mark on its cell when the focus goes on, so a cell counts only when nothing else does.
        cells = [acc for acc in found if role(acc) == "table cell"]
        if cells:
            return cells[-1].parent
        return found[0].parent if found else None

    def x_windows(self):
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                              capture_output=True, text=True, timeout=20).stdout.split()

    def focus_x_window(self, title=None):
        """Gives the X input focus to the program's newest shown window (there is no window
        manager on the virtual display to do it)."""
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                str(self.process.pid)] + (["--name", title] if title else []),
                               capture_output=True, text=True, timeout=20).stdout.split()
        if found:
            subprocess.run(["xdotool", "windowfocus", "--sync", found[-1]], timeout=20)


def is_stop(acc):
    """A control Tab stops at: shown, enabled and focusable, not a part of a list, table or
    tab bar (their items are reached with the arrow keys)."""
    if not (state(acc, pyatspi.STATE_FOCUSABLE) and state(acc, pyatspi.STATE_SHOWING)
            and state(acc, pyatspi.STATE_SENSITIVE)):
        return False
    if role(acc) in ("frame", "dialog", "filler", "window", "page tab", "table cell", "label",
                     "list item", "column header", "row header", "table column header"):
        return False
    return True


def is_stop_of_its_own(acc):
    """A stop that is not a part of another: the edit of an editable combo box stands for the
    combo box, which gives it the focus."""
    return is_stop(acc) and not (role(acc) == "combo box" and any(
        role(c) == "text" for c in children(acc)))


def is_tab_stop(acc):
    """A control to start a walk from: not a radio button, of whose group Tab visits one."""
    return is_stop(acc) and role(acc) != "radio button"


def layout_order(stops, boxes):
    """Reading order of the controls: rows from the top (a control whose middle lies within the
    row's first control belongs to it), left to right; the controls within a group box read
    together, the box standing where it stands."""
    units = []
    claimed = {}
    for acc, rect in stops:
        mx, my = rect[0] + rect[2] // 2, rect[1] + rect[3] // 2
        inside = [b for b in boxes
                  if b[1][0] <= mx < b[1][0] + b[1][2] and b[1][1] <= my < b[1][1] + b[1][3]]
        if inside:
            box = min(inside, key=lambda b: b[1][2] * b[1][3])
            claimed.setdefault(id(box[0]), (box, []))[1].append((acc, rect))
        else:
            units.append((rect, [(acc, rect)]))
    for box, members in claimed.values():
        units.append((box[1], members))

    def rows(items):
        items = sorted(items, key=lambda u: (u[0][1], u[0][0]))
        ordered, taken = [], [False] * len(items)
        for first in range(len(items)):
            if taken[first]:
                continue
            top, bottom = items[first][0][1], items[first][0][1] + items[first][0][3] - 1
            row = []
            for i in range(first, len(items)):
                middle = items[i][0][1] + items[i][0][3] // 2
                if not taken[i] and top <= middle <= bottom:
                    taken[i] = True
                    row.append(items[i])
            ordered += sorted(row, key=lambda u: u[0][0])
        return ordered

    order = []
    for rect, members in rows(units):
        if len(members) == 1 and members[0][1] == rect:
            order.append(members[0][0])
        else:
            order += [acc for _, [(acc, _)] in rows([(r, [(a, r)]) for a, r in members])]
    return order


def check_names(surface, root):
    for acc in walk(root):
        if is_stop(acc) and not (acc.name or "").strip():
            fail(surface, f"the {role(acc)} at {extents(acc)} has no name")


def check_tab_order(surface, window, root):
    stops = [(acc, extents(acc)) for acc in walk(root) if is_stop_of_its_own(acc)]
    boxes = [(acc, extents(acc)) for acc in walk(root)
             if role(acc) in ("panel", "grouping") and acc.name and state(acc, pyatspi.STATE_SHOWING)]
    expected = [describe(a) + f"@{extents(a)[:2]}" for a in layout_order(stops, boxes)]
    start = window.focused()
    if start is None:
        fail(surface, "no control has the focus")
        return
    visited = [describe(start) + f"@{extents(start)[:2]}"]
    for _ in range(len(stops) + 5):
        before = window.focused()
        key("Tab")
        try:
            now = wait_for("the focus to move", lambda: (
                lambda f: f if f is not None and f != before else None)(window.focused()), 5)
        except TimeoutError:
            if len(stops) == 1:
                break  # the only control: Tab has nowhere else to go
            fail(surface, f"Tab does not leave {describe(before)}")
            return
        label = describe(now) + f"@{extents(now)[:2]}"
        if label == visited[0]:
            break
        visited.append(label)
    else:
        fail(surface, "Tab does not come round to where it started")
    # Of a group of radio buttons Tab stops at one: the others drop out of the order.
    radios = {describe(a) + f"@{extents(a)[:2]}" for a, _ in stops if role(a) == "radio button"}
    expected = [e for e in expected if e not in radios or e in visited]
    # The walk starts wherever the focus was: compare from the same control.
    if visited[0] in expected:
        at = expected.index(visited[0])
        expected = expected[at:] + expected[:at]
    if visited != expected:
        fail(surface, "the focus order is not the layout's:\n  visited:  " + "\n            ".join(visited)
             + "\n  expected: " + "\n            ".join(expected))
    else:
        print(f"ok {surface}: {len(visited)} controls in layout order", flush=True)


def check_secret_hidden(surface, root, secret):
    for acc in walk(root):
        texts = [acc.name or "", acc.description or ""]
        try:
            text = acc.queryText()
            texts.append(text.getText(0, -1))
            if role(acc) == "password text" and text.characterCount != 0:
                fail(surface, f"{describe(acc)} tells the password's length ({text.characterCount})")
        except NotImplementedError:
            pass
        try:
            texts.append(str(acc.queryValue().currentValue))
        except NotImplementedError:
            pass
        for t in texts:
            if secret in t or "*" * len(secret) in t:
                fail(surface, f"{describe(acc)} exposes the password: '{t}'")


def surface_root(window, role_names=("dialog", "frame", "filler", "window")):
    shown = [w for w in window.top_levels() if role(w) in role_names]
    return shown[-1] if shown else None


def new_dialog(window, main_window, seconds=20, roles=("dialog",)):
    return wait_for("a dialog", lambda: next(
        (w for w in window.top_levels() if w is not main_window and role(w) in roles), None),
        seconds)


def check_dialog(surface, window, dialog):
    window.focus_x_window()
    wait_for(f"the focus in the {surface}", window.focused)
    check_names(surface, dialog)
    check_tab_order(surface, window, dialog)


def close_with_escape(surface, window):
    window.focus_x_window()
    key("Escape")
    wait_for(f"the {surface} to close", lambda: len(window.top_levels()) == 1)


def from_context_menu(window, main_window, letter):
    """Opens the main window's context menu from the keyboard (Shift+F10, as the Menu key)
    and chooses the entry whose accelerator is `letter`."""
    window.focus_x_window()
    first = next(a for a in walk(main_window) if is_tab_stop(a) and role(a) == "push button")
    first.queryComponent().grabFocus()
    wait_for("the focus on a button", lambda: state(first, pyatspi.STATE_FOCUSED))
    shown = window.x_windows()
    key("shift+F10")
    # The menu is a window of its own on the display (Qt does not put a popup menu in the
    # accessibility tree until it is walked into).
    wait_for("the context menu", lambda: len(window.x_windows()) > len(shown))
    key(letter)


def main(program):
    window = Window(program)
    try:
        window.focus_x_window()
        main_window = wait_for("the main window", lambda: surface_root(window))
        print("main window:", describe(main_window), flush=True)
        first = next(a for a in walk(main_window) if is_tab_stop(a))
        first.queryComponent().grabFocus()
        wait_for("the focus in the main window", window.focused)
        check_names("main window", main_window)
        check_tab_order("main window", window, main_window)

        # About (F1), closed with Escape.
        key("F1")
        check_dialog("About box", window, new_dialog(window, main_window))
        close_with_escape("About box", window)

        # The fleet dialogs, from the context menu with the demo device selected in the list:
        # Apply to selected (closed with Escape) and Backup selected (a backup of the demo
        # device into the run's history, closed with Escape once it is done).
        # A search (Ctrl+F) lists the demo device; Space chooses it in the list.
        window.focus_x_window()
        key("ctrl+f")
        devices = next(a for a in walk(main_window) if role(a) == "table")
        wait_for("the demo device in the list", lambda: any(
            role(a) == "table cell" for a in walk(devices)), 30)
        # Tab goes on to the list once the search has ended and lets the window's input go.
        def list_focused():
            if window.focused() == devices:
                return True
            key("Tab")
            time.sleep(0.1)
            return False
        wait_for("the focus on the device list", list_focused, 30)
        key("space")
        wait_for("the demo device chosen", lambda: any(
            state(a, pyatspi.STATE_SELECTED) for a in walk(devices) if role(a) == "table cell"))
        from_context_menu(window, main_window, "p")
        check_dialog("apply dialog", window, new_dialog(window, main_window))
        close_with_escape("apply dialog", window)
        from_context_menu(window, main_window, "b")
        # The devices' password is asked once, before the backup starts.
        login = wait_for("the password question", lambda: next(
            (w for w in window.top_levels() if w is not main_window
             and any(role(x) == "password text" for x in walk(w))), None), 30)
        window.focus_x_window()
        password = next(a for a in walk(login) if role(a) == "password text")
        password.queryComponent().grabFocus()
        wait_for("the focus on the password", lambda: state(password, pyatspi.STATE_FOCUSED))
        type_text(DEMO_PASSWORD)
        key("Return")
        backup = wait_for("the backup dialog", lambda: next(
            (w for w in window.top_levels() if w is not main_window and role(w) == "dialog"
             and not any(role(x) == "password text" for x in walk(w))), None), 30)
        # Back up is offered again once the backup has ended.
        wait_for("the backup to end", lambda: any(
            role(a) == "push button" and a.name == "Back up"
            and state(a, pyatspi.STATE_SENSITIVE) for a in walk(backup)), 60)
        check_dialog("backup dialog", window, backup)
        close_with_escape("backup dialog", window)

        # Connect (Ctrl+O): the login dialog asks the password.
        window.focus_x_window()
        key("ctrl+o")
        login = wait_for("the login dialog", lambda: next(
            (w for w in window.top_levels() if len([x for x in walk(w) if role(x) == "password text"]) > 0
             and w is not main_window), None), 30)
        window.focus_x_window()
        wait_for("the focus in the login dialog", window.focused)
        check_names("login dialog", login)
        check_tab_order("login dialog", window, login)
        password = next(a for a in walk(login) if role(a) == "password text")
        password.queryComponent().grabFocus()
        wait_for("the focus on the password", lambda: state(password, pyatspi.STATE_FOCUSED))
        type_text(DEMO_PASSWORD)
        check_secret_hidden("login dialog", window.app, DEMO_PASSWORD)
        key("Return")
        wait_for("the connection", lambda: any(role(a) == "page tab" for a in walk(main_window)), 60)

        # The connected device's history (Ctrl+H), closed with Escape.
        window.focus_x_window()
        key("ctrl+h")
        check_dialog("history dialog", window, new_dialog(window, main_window))
        close_with_escape("history dialog", window)

        # Each page, chosen through its tab's action as a screen reader does.
        tabs = [a for a in walk(main_window) if role(a) == "page tab"]
        for index, tab in enumerate(tabs):
            name = tab.name
            tab.queryAction().doAction(0)
            # The tab bar is named after its current tab.
            wait_for(f"page '{name}'", lambda: tab.parent.name == name)
            window.focus_x_window()
            first = next(a for a in walk(main_window) if is_tab_stop(a))
            first.queryComponent().grabFocus()
            wait_for("the focus", window.focused)
            check_names(f"page '{name}'", main_window)
            check_tab_order(f"page '{name}'", window, main_window)
            if index == 0:
                edit = next((a for a in walk(main_window) if role(a) == "password text"
                             and state(a, pyatspi.STATE_SHOWING)), None)
                if edit is None:
                    fail(f"page '{name}'", "no password edit")
                else:
                    # The password is edited after its Change button, level with it.
                    y = extents(edit)[1] + extents(edit)[3] // 2
                    change = next(a for a in walk(main_window) if role(a) == "push button"
                                  and extents(a)[1] <= y <= extents(a)[1] + extents(a)[3])
                    change.queryAction().doAction(0)
                    wait_for("the password edit", lambda: state(edit, pyatspi.STATE_SENSITIVE))
                    edit.queryComponent().grabFocus()
                    wait_for("the focus on the password", lambda: state(edit, pyatspi.STATE_FOCUSED))
                    key("ctrl+a")
                    type_text(PAGE_PASSWORD)
                    check_secret_hidden(f"page '{name}'", window.app, PAGE_PASSWORD)

        # The connected device's information (Ctrl+I), closed with Escape.
        window.focus_x_window()
        key("ctrl+i")
        check_dialog("information dialog", window, new_dialog(window, main_window))
        close_with_escape("information dialog", window)

        # Disconnect (Ctrl+O again): the password typed on the product page is an edit not
        # saved, so the window asks first; its answer that loses the edit goes on.
        window.focus_x_window()
        key("ctrl+o")
        question = new_dialog(window, main_window, roles=("alert", "dialog"))
        check_dialog("unsaved-edits question", window, question)
        lose = next(a for a in walk(question) if role(a) == "push button" and is_stop(a)
                    and a.name.replace("&", "") in ("Yes", "Discard"))
        lose.queryAction().doAction(0)
        wait_for("the disconnection", lambda: not any(
            role(a) == "page tab" and state(a, pyatspi.STATE_SHOWING) for a in walk(main_window)))

        # Firmware update (Ctrl+Shift+U) over the demo's serial line, closed with Escape.
        # Serial mode, chosen with an arrow key from the Ethernet radio button (the main window
        # lets no Space press its controls), clears the device list.
        ethernet = next(a for a in walk(main_window)
                        if role(a) == "radio button" and a.name == "Ethernet")

        def serial_mode():
            if not any(role(a) == "table cell" for a in walk(devices)):
                return True
            window.focus_x_window()
            ethernet.queryComponent().grabFocus()
            time.sleep(0.2)
            if state(ethernet, pyatspi.STATE_FOCUSED):
                key("Left")
            return False
        wait_for("Serial mode", serial_mode)
        window.focus_x_window()
        key("ctrl+o")
        wait_for("the serial connection", lambda: any(
            role(a) == "page tab" and state(a, pyatspi.STATE_SHOWING) for a in walk(main_window)), 60)
        window.focus_x_window()
        key("ctrl+shift+u")
        check_dialog("firmware dialog", window, new_dialog(window, main_window))
        close_with_escape("firmware dialog", window)
    finally:
        window.close()
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    return 0


if __name__ == "__main__":
    for tool in ("xdotool",):
        if shutil.which(tool) is None:
            print(f"SKIPPED: {tool} is not installed (scripts/deps installs it)")
            sys.exit(SKIP)
    sys.exit(main(sys.argv[1]))
