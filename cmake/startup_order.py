#!/usr/bin/env python3
"""Writes the list of the staged application's functions that its start runs,
in which the release link places them first, side by side: scattered through
the code, they made the start read in most of its pages.

  cmake/startup_order.py BUILD_DIR [SECONDS]

starts BUILD_DIR's staged application under callgrind in a virtual display
with a private home, lets it draw its first window and prompt for SECONDS
(default 90: under callgrind a start takes about half a minute), opens a
further terminal with Ctrl+Shift+T and waits as long again, ends it, and
writes cmake/startup_order.txt from the functions of the executable that ran.
Run it again after large changes; a function the list misses only lands
among the rest, and names the code no longer has are passed over.
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "startup_order.txt")


def executed_functions(callgrind_out, executable):
    """Mangled names of the functions of `executable` that have a cost."""
    objects, functions = {}, {}
    current_object = None
    names = []
    seen = set()
    define = re.compile(r"\((\d+)\)(?: (.*))?$")

    def resolve(table, value):
        match = define.match(value)
        if not match:
            return value
        if match.group(2) is not None:
            table[match.group(1)] = match.group(2)
        return table.get(match.group(1), "")

    with open(callgrind_out, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            if line.startswith("ob="):
                current_object = resolve(objects, line[3:].rstrip("\n"))
            elif line.startswith("cob="):
                resolve(objects, line[4:].rstrip("\n"))
            elif line.startswith("cfn="):
                resolve(functions, line[4:].rstrip("\n"))
            elif line.startswith("fn="):
                name = resolve(functions, line[3:].rstrip("\n"))
                # Recursion levels are told apart as name'2, name'3 ...
                name = re.sub(r"'\d+$", "", name)
                # Valgrind's own names ("(below main)", bare addresses) are no symbols.
                symbol = name and not name.startswith("0x") and " " not in name
                if os.path.basename(current_object or "") == executable and symbol and name not in seen:
                    seen.add(name)
                    names.append(name)
    return names


def type_new_tab():
    """Focuses the largest window of the display and types Ctrl+Shift+T."""
    import ctypes
    x11 = ctypes.CDLL("libX11.so.6")
    xtst = ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 4
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

    class Attributes(ctypes.Structure):
        _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                    ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                    ("root", ctypes.c_ulong), ("window_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                    ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                    ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                    ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("rest", ctypes.c_char * 64)]

    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Attributes)]
    display = x11.XOpenDisplay(None)
    if not display:
        return
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(parent),
                   ctypes.byref(children), ctypes.byref(count))
    largest, area = 0, 0
    for i in range(count.value):
        attributes = Attributes()
        x11.XGetWindowAttributes(display, children[i], ctypes.byref(attributes))
        if attributes.width * attributes.height > area and attributes.map_state == 2:  # IsViewable
            largest, area = children[i], attributes.width * attributes.height
    if largest:
        x11.XSetInputFocus(display, largest, 2, 0)
    keys = [x11.XKeysymToKeycode(display, k) for k in (0xFFE3, 0xFFE1, ord("t"))]  # Control_L, Shift_L, t
    for key in keys:
        xtst.XTestFakeKeyEvent(display, key, 1, 0)
    for key in reversed(keys):
        xtst.XTestFakeKeyEvent(display, key, 0, 0)
    x11.XSync(display, 0)


def main():
    if sys.argv[1] == "--type-new-tab":
        type_new_tab()
        return
    build = sys.argv[1]
    seconds = sys.argv[2] if len(sys.argv) > 2 else "90"
    stage = os.path.join(build, "stage", "bin", "orvane")
    with tempfile.TemporaryDirectory(prefix="startup-order.") as work:
        home = os.path.join(work, "home")
        for folder in (".config/orvane", "run"):
            os.makedirs(os.path.join(home, folder))
        os.chmod(os.path.join(home, "run"), 0o700)
        with open(os.path.join(home, ".config/orvane/dev.orvane.Orvane.json"), "w", encoding="utf-8") as f:
            f.write('{"OrvaneWelcomeDontShowAgain": {"boolean": true}}\n')
        out = os.path.join(work, "callgrind.out")
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share",
                   XDG_STATE_HOME=home + "/.local/state", XDG_CACHE_HOME=home + "/.cache",
                   XDG_RUNTIME_DIR=home + "/run", SHELL="/bin/bash", GDK_BACKEND="x11")
        run = (f"valgrind --tool=callgrind --demangle=no --callgrind-out-file={out} {stage} & app=$!; "
               f"sleep {seconds}; python3 {os.path.abspath(__file__)} --type-new-tab; sleep {seconds}; "
               "kill -TERM $app; wait $app")
        subprocess.run(["bash", os.path.join(HERE, "run_in_virtual_display.sh"), "dbus-run-session", "--",
                        "bash", "-c", run], env=env, check=False)
        names = executed_functions(out, "orvane")
    if not names:
        sys.exit("startup_order: callgrind saw none of the executable's functions")
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("\n".join(names) + "\n")
    print(f"startup_order: {len(names)} functions written")


if __name__ == "__main__":
    main()
