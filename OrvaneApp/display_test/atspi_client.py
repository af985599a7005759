#!/usr/bin/python3
# A screen reader's view of a running process, through AT-SPI on the
# session's accessibility bus: "tree PID" prints the application's
# accessibles, one a line as depth, role, name and description, then
# "selected" for a selected one (tab separated); "press PID ROLE NAME"
# runs the first action of the first accessible with that role and name
# (exit 3 when the action refuses); "act PID ROLE NAME ACTION" runs its
# action of that name, as a screen reader picks one from its list (exit 3
# when it has none such or it refuses); "text PID ROLE NAME" prints its
# caret offset on a line and then its text; "selection PID ROLE NAME"
# prints its selected text; "states PID ROLE NAME" prints its states, one
# a line (as "sensitive", "checked"); "value PID ROLE NAME" prints its
# current value; "set PID ROLE NAME NUMBER" sets its current value, as a
# screen reader adjusts a slider (exit 3 when it takes no value);
# "focused PID ROLE" prints the name of the focused accessible of that
# role (exit 1 while none has the focus);
# "extents PID ROLE NAME" prints its x, y, width and height
# in its window, on one line; "attributes PID ROLE NAME" prints its
# attributes, one a line as name:value (as "placeholder-text:...");
# "heard PID ROLE NAME WORD FILE" reads its text once, as a screen reader
# does before it listens, writes FILE, then waits for the accessible to
# announce inserted text that holds WORD and prints that text (exit 4 when
# a minute passes without it); "selected PID ROLE NAME FILE" likewise waits
# for it to announce a change of its selection, printing every change of
# its text announced before that, then "selected".
# Exits 1 while the process has no application on the bus, or the
# accessible is not there, so the caller can ask again. Like
# accessibility test clients, it first tells the desktop that an
# assistive technology listens (the accessibility bus's "IsEnabled"),
# which applications wait for before they present their trees.
import os
import sys

import pyatspi
from gi.repository import Gio, GLib

# A tree far larger than any window the application opens: the walk stays
# bounded even if a cycle were reported.
LIMIT = 5000


def listen():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, -1, None)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def walk(node, depth=0, seen=None):
    seen = seen if seen is not None else [0]
    if node is None or seen[0] >= LIMIT:
        return
    seen[0] += 1
    yield depth, node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1, seen)


def one_line(text):
    return (text or "").replace("\t", " ").replace("\n", " ")


def argument(i):
    # Names are UTF-8 whatever the locale says.
    return os.fsencode(sys.argv[i]).decode("utf-8")


def announcements(app, role, name, ready, until):
    """Reads the accessible's text once, as a screen reader does before it
    listens, writes `ready`, then hands each text event of the accessible
    (its type and data) to `until` until that answers true; false when a
    minute passes first, none without the accessible."""
    node = next((n for _, n in walk(app) if n.getRoleName() == role and n.name == name), None)
    if node is None:
        return None
    node.queryText().getText(0, -1)
    pid = app.get_process_id()
    done = []

    def announced(event):
        try:
            if event.source.get_process_id() != pid or event.source.name != name:
                return
        except GLib.Error:
            return
        if until(event.type, str(event.any_data)):
            done.append(True)
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(announced, "object:text-changed", "object:text-selection-changed")
    with open(ready, "w") as out:
        out.write("listening\n")
    GLib.timeout_add_seconds(60, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    return bool(done)


def heard(app, role, name, word, ready):
    said = []

    def until(kind, data):
        if kind.startswith("object:text-changed:insert") and word in data:
            said.append(data)
        return bool(said)

    answered = announcements(app, role, name, ready, until)
    if not answered:
        return 1 if answered is None else 4
    print(one_line(said[0]))
    return 0


def selection_heard(app, role, name, ready):
    def until(kind, data):
        if kind.startswith("object:text-changed"):
            print(kind, one_line(data), flush=True)
        return kind == "object:text-selection-changed"

    answered = announcements(app, role, name, ready, until)
    if not answered:
        return 1 if answered is None else 4
    print("selected")
    return 0


def main():
    if len(sys.argv) < 3:
        print("usage: atspi_client.py tree PID | press PID ROLE NAME | text PID ROLE NAME"
              " | act PID ROLE NAME ACTION | selection PID ROLE NAME | states PID ROLE NAME | value PID ROLE NAME | set PID ROLE NAME NUMBER"
              " | extents PID ROLE NAME | boxes PID ROLE NAME | attributes PID ROLE NAME"
              " | heard PID ROLE NAME WORD FILE | selected PID ROLE NAME FILE | focused PID ROLE", file=sys.stderr)
        return 2
    listen()
    app = application(int(sys.argv[2]))
    if app is None:
        return 1
    if sys.argv[1] == "tree":
        for depth, node in walk(app):
            selected = "\tselected" if node.getState().contains(pyatspi.STATE_SELECTED) else ""
            print(f"{depth}\t{node.getRoleName()}\t{one_line(node.name)}\t{one_line(node.description)}{selected}")
        return 0
    if sys.argv[1] == "focused" and len(sys.argv) == 4:
        for _, node in walk(app):
            if node.getRoleName() == argument(3) and node.getState().contains(pyatspi.STATE_FOCUSED):
                print(one_line(node.name))
                return 0
        return 1
    if sys.argv[1] == "boxes" and len(sys.argv) == 5:
        # Every such node's place in its window, in the tree's order.
        for _, node in walk(app):
            if node.getRoleName() == argument(3) and node.name == argument(4):
                box = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
                print(box.x, box.y, box.width, box.height)
        return 0
    if sys.argv[1] in ("press", "set", "act") and len(sys.argv) == (5 if sys.argv[1] == "press" else 6):
        try:
            node = next((n for _, n in walk(app) if n.getRoleName() == argument(3) and n.name == argument(4)), None)
        except GLib.Error:
            # A node that went away or a reply that came too late: nothing
            # was done, so the caller can ask again.
            return 1
        if node is None:
            return 1
        if sys.argv[1] == "set":
            if "Value" not in node.get_interfaces():
                return 3
            node.queryValue().currentValue = float(sys.argv[5])
            return 0
        action = node.queryAction()
        if sys.argv[1] == "act":
            names = [action.getName(i) for i in range(action.nActions)]
            if sys.argv[5] not in names:
                return 3
            return 0 if action.doAction(names.index(sys.argv[5])) else 3
        return 0 if action.nActions > 0 and action.doAction(0) else 3
    if sys.argv[1] == "heard" and len(sys.argv) == 7:
        return heard(app, argument(3), argument(4), argument(5), sys.argv[6])
    if sys.argv[1] == "selected" and len(sys.argv) == 6:
        return selection_heard(app, argument(3), argument(4), sys.argv[5])
    if sys.argv[1] in ("text", "selection", "states", "value", "extents", "attributes") and len(sys.argv) == 5:
        for _, node in walk(app):
            if node.getRoleName() != argument(3) or node.name != argument(4):
                continue
            if sys.argv[1] == "states":
                for state in node.getState().getStates():
                    print(pyatspi.stateToString(state))
                return 0
            if sys.argv[1] == "attributes":
                for attribute in node.getAttributes():
                    print(one_line(attribute))
                return 0
            if sys.argv[1] == "value":
                print(node.queryValue().currentValue)
                return 0
            if sys.argv[1] == "extents":
                box = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
                print(box.x, box.y, box.width, box.height)
                return 0
            if sys.argv[1] == "selection":
                text = node.queryText()
                if text.getNSelections() < 1:
                    return 1
                start, end = text.getSelection(0)
                print(text.getText(start, end))
                return 0
            if sys.argv[1] == "text":
                text = node.queryText()
                print(text.caretOffset)
                print(text.getText(0, -1))
                return 0
        return 1
    return 2


if __name__ == "__main__":
    sys.exit(main())
