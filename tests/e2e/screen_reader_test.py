#!/usr/bin/env python3
"""What a screen reader sees of Ravelstash, read from the AT-SPI tree as Orca reads it.

Usage: screen_reader_test.py PROGRAM BUS_CONFIG

Runs the program on a private Xvfb with openbox, a session bus of its own and the AT-SPI
accessibility bus on it, then reads the panel's rows and the settings window's controls.
"""
import atexit
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = os.path.abspath(sys.argv.pop(1))
BUS_CONFIG = os.path.abspath(sys.argv.pop(1))
WAIT = 20  # seconds; only bounds a failure

HOME = tempfile.mkdtemp(prefix="rs-a11y-")
PROCESSES = []


@atexit.register
def end_session():
    """Ends every process started here with all it started (the bus launcher's buses), also
    when the test stops early."""
    for process in reversed(PROCESSES):
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(5)
        except ProcessLookupError:
            pass
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
    shutil.rmtree(HOME, ignore_errors=True)


def start(command, **kwargs):
    process = subprocess.Popen(command, start_new_session=True, **kwargs)
    PROCESSES.append(process)
    return process


def wait_until(done, seconds=WAIT):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = done()
        if result:
            return result
        time.sleep(0.1)
    return done()


def start_session():
    """A display, a window manager and both buses, all of this test's own."""
    runtime = os.path.join(HOME, "runtime")
    os.mkdir(runtime, 0o700)
    read, write = os.pipe()
    start(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0", "1600x1000x24"],
          pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as display:
        number = display.readline().strip()
    bus = start(["dbus-daemon", "--config-file=" + BUS_CONFIG, "--nofork", "--print-address=1"],
                stdout=subprocess.PIPE, text=True)
    os.environ.update({
        "DISPLAY": ":" + number,
        "DBUS_SESSION_BUS_ADDRESS": bus.stdout.readline().strip(),
        "HOME": HOME,
        "XDG_RUNTIME_DIR": runtime,
        "XDG_CONFIG_HOME": os.path.join(HOME, "config"),
        "XDG_DATA_HOME": os.path.join(HOME, "data"),
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
    })
    os.environ.pop("WAYLAND_DISPLAY", None)
    start(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # The launcher puts the accessibility bus on the session bus; its registry starts on demand.
    start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


start_session()

import gi  # noqa: E402  (the buses must be known first)

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def program(*options):
    subprocess.run([PROGRAM, *options], check=True, timeout=WAIT)


def descendants(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from descendants(node.get_child_at_index(i), depth + 1)


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "Ravelstash":
            return app
    return None


def find(role, name=None, within=None):
    root = within or application()
    for node in descendants(root):
        try:
            if node.get_role() == role and (name is None or node.get_name() == name):
                return node
        except GLib.Error:
            continue  # gone meanwhile
    return None


def labels(node):
    """What a screen reader calls a control: its name, and the labels it is labelled by."""
    found = [node.get_name()]
    for relation in node.get_relation_set() or []:
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            found += [relation.get_target(i).get_name() for i in range(relation.get_n_targets())]
    return found


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def rows():
    panel_list = find(Atspi.Role.LIST, "Clipboard History")
    if panel_list is None:
        return []
    return [panel_list.get_child_at_index(i) for i in range(panel_list.get_child_count())
            if showing(panel_list.get_child_at_index(i))]


def selected(items):
    return [item.get_name() for item in items
            if item.get_state_set().contains(Atspi.StateType.SELECTED)]


class ScreenReaderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.process = start([PROGRAM], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_until(application):
            raise AssertionError("Ravelstash never showed up on the accessibility bus")
        for text in ["first entry", "second entry", "a third, newest entry"]:
            subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), check=True)
            time.sleep(0.5)  # a copy at a time, each recorded before the next replaces it

    @classmethod
    def tearDownClass(cls):
        subprocess.run([PROGRAM, "--quit"], timeout=WAIT)
        try:
            cls.process.wait(WAIT)
        except subprocess.TimeoutExpired:
            cls.process.kill()

    def open_panel(self):
        program("--toggle")
        self.assertTrue(wait_until(lambda: len(rows()) == 3), [r.get_name() for r in rows()])

    def test_panel_rows_are_list_items_and_moving_the_selection_is_told(self):
        focused = []

        def on_focus(event):
            if event.detail1 == 1:
                focused.append(event.source.get_name())

        listener = Atspi.EventListener.new(on_focus)
        listener.register("object:state-changed:focused")
        self.open_panel()
        items = rows()
        self.assertEqual([item.get_role() for item in items], [Atspi.Role.LIST_ITEM] * 3)
        self.assertEqual(
            [item.get_name() for item in items],
            ["a third, newest entry, text, 21 characters, 1",
             "second entry, text, 12 characters, 2",
             "first entry, text, 11 characters, 3"])
        self.assertEqual(selected(items), ["a third, newest entry, text, 21 characters, 1"])

        subprocess.run(["xdotool", "key", "Down"], check=True)
        self.assertTrue(wait_until(lambda: selected(rows()) ==
                                   ["second entry, text, 12 characters, 2"]))

        def told():
            GLib.MainContext.default().iteration(False)
            return "second entry, text, 12 characters, 2" in focused
        self.assertTrue(wait_until(told), focused)
        listener.deregister("object:state-changed:focused")

        footer = [node.get_name() or node.get_text(0, -1) if node.get_role() == Atspi.Role.LABEL
                  else "" for node in descendants(find(Atspi.Role.LIST, "Clipboard History")
                                                   .get_parent().get_parent().get_parent())]
        self.assertTrue(any("Navigate" in text for text in footer), footer)
        self.assertIsNotNone(find(Atspi.Role.PUSH_BUTTON, "Clear All"))
        subprocess.run(["xdotool", "key", "Escape"], check=True)

    def test_settings_controls_are_named_by_their_labels(self):
        program("--settings")
        window = wait_until(lambda: find(Atspi.Role.FRAME, "Ravelstash Settings"))
        self.assertIsNotNone(window)
        expected = [
            (Atspi.Role.PUSH_BUTTON, "Open clipboard history: Ctrl+Super+V"),
            (Atspi.Role.SPIN_BUTTON, "Maximum items"),
            (Atspi.Role.COMBO_BOX, "Maximum item size"),
            (Atspi.Role.CHECK_BOX, "Paste selected items automatically"),
            (Atspi.Role.CHECK_BOX, "Keep clipboard content when its application quits"),
            (Atspi.Role.CHECK_BOX, "Launch at login"),
        ]
        controls = [(node.get_role(), labels(node)) for node in descendants(window)]
        for role, name in expected:
            with self.subTest(name=name):
                self.assertTrue(any(r == role and name in said for r, said in controls),
                                controls)


if __name__ == "__main__":
    unittest.main(verbosity=2)
