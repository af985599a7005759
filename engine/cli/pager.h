// Where +show-config writes: through the user's pager when standard output
// is a terminal ("PLINKET_PAGER", else "PAGER", else "less"; an empty
// value means none), else straight to standard output. Opening never
// fails: without a pager the writer is on standard output.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <span>

#include "engine/base/byte_writer.h"

namespace plinket::cli {

// Not movable: the writer's buffer is inside.
struct Pager {
  pid_t child = -1;
  int pipe_fd = -1;  // the pager's standard input, ours to write
  std::array<uint8_t, 4096> buffer;
  ByteWriter writer;

  Pager() = default;
  Pager(const Pager&) = delete;
  Pager& operator=(const Pager&) = delete;
};

// `environment`: "NAME=value" entries; `out_fd` is standard output.
void pager_open(Pager& pager, int out_fd, std::span<char* const> environment);

// Flushes into the pipe, closes it and waits for the pager; nothing
// without one.
void pager_close(Pager& pager);

}  // namespace plinket::cli
