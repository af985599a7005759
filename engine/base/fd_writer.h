// A buffered writer in front of a file descriptor: what a command's standard
// output and a terminal's tty are written through. A write the descriptor
// refuses is WriteFailed; interrupted writes are retried.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/byte_writer.h"

namespace plinket {

// `buffer` may be empty: every write then goes straight to the descriptor.
ByteWriter fd_writer(int fd, std::span<uint8_t> buffer);

}  // namespace plinket
