// The terminal UI toolkit's connection to the controlling terminal: opens
// "/dev/tty" itself (never standard input or output, so a command's output
// can be redirected while the interface still draws on the terminal), puts
// it into raw mode, and offers a buffered writer onto it. tty_deinit puts
// the terminal attributes back as tty_open found them; while it is open, a
// terminating signal does so too before the process ends (tty_signals.h).
#pragma once

#include <termios.h>

#include <cstdint>
#include <span>

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/base/global_state.h"

namespace plinket::tui {

// The writer's buffer is the caller's (capacity 0: every write goes straight
// to the device); a failed device write is WriteFailed. Owned by the thread
// that renders; the input reader only reads `fd`.
struct Tty {
  IoContext* io = nullptr;
  termios saved_termios{};
  ByteWriter writer;
  int fd = -1;
};

// Errors: the device's open error (NoDevice without a controlling terminal),
// NotATerminal, ProcessOrphaned, Unexpected, ProcessFdQuotaExceeded,
// SystemFdQuotaExceeded, SystemResources (no thread for resize callbacks).
Result<Tty> tty_open(IoContext& io, std::span<uint8_t> writer_buffer);
Result<Tty> tty_open_path(IoContext& io, const char* path, std::span<uint8_t> writer_buffer);

// Unregisters the resize handlers, stops the wake-up thread, restores the
// attributes (discarding unread input) and closes the device. A failed
// restore is logged, not returned.
void tty_deinit(Tty& tty);

}  // namespace plinket::tui
