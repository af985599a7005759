// A program that tracks the mouse in the modes it is given and writes
// down what it hears, for the tests of what programs hear of the pointer.
#pragma once

#include <filesystem>
#include <fstream>

namespace orvane::testing {

namespace fs = std::filesystem;

// mouse.py FILE MODES: turns the modes on (text printed with them shows)
// and, once the terminal has taken them in, writes what it reads, at
// once, to FILE until a q; then, the modes off and the terminal restored,
// makes FILE's name with ".done" added.
inline void writeMouseRecorder(const fs::path& home) {
  std::ofstream(home / "mouse.py") << R"(import os, sys, termios, tty
fd = os.open('/dev/tty', os.O_RDWR)
saved = termios.tcgetattr(fd)
tty.setraw(fd)
os.write(fd, b'\x1b[2J\x1b[H' + sys.argv[2].encode() + b'\x1b[c')
# The terminal answers once it has taken in what came before.
reply = b''
while not reply.endswith(b'c'): reply += os.read(fd, 1)
out = open(sys.argv[1] + '.part', 'wb', buffering=0)
os.rename(sys.argv[1] + '.part', sys.argv[1])
while True:
    data = os.read(fd, 100)
    if b'q' in data: break
    out.write(data)
os.write(fd, b'\x1b[?9l\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1004l\x1b[?1005l\x1b[?1006l\x1b[?1015l\x1b[?1016l')
termios.tcsetattr(fd, termios.TCSADRAIN, saved)
open(sys.argv[1] + '.done', 'w').close()
)";
}

}  // namespace orvane::testing
