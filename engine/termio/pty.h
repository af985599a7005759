// The pseudo-terminal pair a surface's program runs on: the master stays
// with the engine (reader and writer), the slave becomes the child's
// controlling terminal and standard streams.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::termio {

struct ExecSize;

// `name` is none until the tty-name query fills `name_buffer`.
struct Pty {
  std::optional<std::string_view> name;
  int master = -1;
  int slave = -1;
  std::array<char, 1024> name_buffer{};
};

// Opens the pair with the size, sets close-on-exec on the master (logged
// and skipped on failure) and IUTF8 on its input modes. OpenptyFailed when
// the pair cannot be opened or its attributes set; nothing stays open then.
Result<Pty> pty_open(const ExecSize& size);

void pty_close(Pty& pty);

// The program's output so far, in bytes: what the master's reader has
// `taken` plus what the master still holds. Output the kernel has not yet
// handed to the master is not counted.
uint64_t pty_output_mark(int master, const std::atomic<uint64_t>& taken);

// TIOCSWINSZ with the pixel sizes capped at 65535; IoctlFailed.
Result<void> pty_set_size(int master, const ExecSize& size);

// The slave's device name, asked once and then cached; none when the
// system cannot say.
std::optional<std::string_view> pty_tty_name(Pty& pty);

// Whether a process of the master's foreground group is a client of
// another computer's shell (ssh, mosh or et): what the terminal reads then
// comes from there. False when the group cannot be read.
bool pty_foreground_runs_remote_client(int master);

}  // namespace plinket::termio
