// The buffered writers an action writes its standard output and its
// complaints through: a buffer on the action's stack in front of a file
// descriptor. A write the descriptor refuses is WriteFailed.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/byte_writer.h"

namespace plinket::cli {

ByteWriter cli_fd_writer(int fd, std::span<uint8_t> buffer);

}  // namespace plinket::cli
