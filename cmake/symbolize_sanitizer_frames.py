#!/usr/bin/env python3
"""Copies a program's output through, naming the frames of its sanitizer reports.

The display tests run with symbolize=0: LeakSanitizer would otherwise read
the debug information of every module on a leaked stack at each exit only to
match it against suppressions that name modules. The reports that do reach
the output then show their frames as (module+offset); this gives them back
their function and file:line, as the sanitizer prints them, through
addr2line. Every other byte goes out as it comes, without waiting for more.
"""

import os
import re
import select
import subprocess
import sys

# "    #3 0x55d0c1e2f256  (/path/module+0x1256)"
FRAME = re.compile(rb"^(\s*#)(\d+) (0x[0-9a-f]+) +\((.+)\+(0x[0-9a-f]+)\)$")
# "SUMMARY: AddressSanitizer: heap-use-after-free (/path/module+0x1336) "
SUMMARY = re.compile(rb"^(SUMMARY: \w+: [\w-]+) \((.+)\+(0x[0-9a-f]+)\) ?$")
# Asked for after each address, so that the end of a variable number of
# inlined frames can be told.
END = b"0xffffffffffffffff"
# A line left unfinished this long goes out as it is.
UNFINISHED_LINE_SECONDS = 0.2


class Module:
    """One addr2line per module, kept for the run: loading a large
    executable's debug information is the slow part."""

    def __init__(self, path):
        self.process = None
        if not os.path.isfile(path):
            return
        try:
            self.process = subprocess.Popen(
                ["addr2line", "-a", "-f", "-C", "-i", "-e", path],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        except OSError:
            self.process = None

    def frames(self, offset):
        """The (function, location) of the offset, innermost inlined first;
        empty when addr2line knows nothing of it."""
        if self.process is None:
            return []
        try:
            self.process.stdin.write(offset + b"\n" + END + b"\n")
            self.process.stdin.flush()
            lines = []
            self.process.stdout.readline()
            while True:
                line = self.process.stdout.readline()
                if not line:
                    raise OSError("addr2line ended")
                line = line.rstrip(b"\n")
                if line == END:
                    break
                lines.append(line)
            self.process.stdout.readline()
            self.process.stdout.readline()
        except OSError:
            self.process = None
            return []
        pairs = list(zip(lines[0::2], lines[1::2]))
        return [] if all(f == b"??" and l.startswith(b"??") for f, l in pairs) else pairs


class Symbolizer:
    def __init__(self):
        self.modules = {}
        # Inlined frames the stack being read has gained so far.
        self.added_frames = 0

    def frames(self, path, offset):
        if path not in self.modules:
            self.modules[path] = Module(path.decode(errors="surrogateescape"))
        return self.modules[path].frames(offset)

    @staticmethod
    def place(place, path, offset):
        """file:line, or the module and offset where the file is unknown."""
        if place.startswith(b"??"):
            return b"(" + path + b"+" + offset + b")"
        return re.sub(rb" \(discriminator \d+\)$", b"", place)

    def rewrite(self, line):
        frame = FRAME.match(line)
        if frame:
            return self.rewrite_frame(line, frame)
        summary = SUMMARY.match(line)
        if summary:
            frames = self.frames(summary[2], summary[3])
            if not frames:
                return line
            function, place = frames[0]
            named = b"" if function == b"??" else b" in " + function
            return summary[1] + b" " + self.place(place, summary[2], summary[3]) + named
        return line

    def rewrite_frame(self, line, frame):
        prefix, number, address, path, offset = frame.groups()
        if number == b"0":
            self.added_frames = 0
        frames = self.frames(path, offset)
        if not frames:
            return line
        out = []
        for index, (function, place) in enumerate(frames):
            if index > 0:
                self.added_frames += 1
            renumbered = str(int(number) + self.added_frames).encode()
            named = b"" if function == b"??" else b"in " + function + b" "
            out.append(prefix + renumbered + b" " + address + b" " + named + self.place(place, path, offset))
        return b"\n".join(out)


def write_all(fd, data):
    """Writes to the reader until it goes; after that the input is still
    read, so that the writer never dies of a closed pipe."""
    while data:
        try:
            written = os.write(fd, data)
        except BrokenPipeError:
            return False
        data = data[written:]
    return True


def copy(source, sink):
    symbolizer = Symbolizer()
    pending = b""  # the start of a line, not yet ended
    inside_line = False  # the line's start went out unfinished
    reader_open = True

    def send(data):
        nonlocal reader_open
        if reader_open and data:
            reader_open = write_all(sink, data)

    while True:
        timeout = UNFINISHED_LINE_SECONDS if pending else None
        if not select.select([source], [], [], timeout)[0]:
            send(pending)
            pending, inside_line = b"", True
            continue
        chunk = os.read(source, 65536)
        if not chunk:
            break
        if inside_line:
            end = chunk.find(b"\n")
            if end < 0:
                send(chunk)
                continue
            send(chunk[:end + 1])
            chunk, inside_line = chunk[end + 1:], False
        lines = (pending + chunk).split(b"\n")
        pending = lines.pop()
        send(b"".join(symbolizer.rewrite(line) + b"\n" for line in lines))
    send(pending if inside_line else symbolizer.rewrite(pending) if pending else b"")


if __name__ == "__main__":
    copy(sys.stdin.fileno(), sys.stdout.fileno())
