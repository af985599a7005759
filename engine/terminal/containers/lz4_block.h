// The LZ4 block format (no frame): what history compression writes and
// reads. The output is a standard LZ4 block that any block decoder accepts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/base/error.h"

namespace plinket::terminal {

inline constexpr size_t kLz4MaxInput = 0x7E000000;

// 4096 buckets of two 16-bit positions (newest in the low half): 16 KiB,
// meant for the caller's stack.
using Lz4HashTable = std::array<uint32_t, 4096>;

// The compressed length. InputTooLarge past kLz4MaxInput; OutputTooSmall
// when the block does not fit `destination`.
Result<size_t> lz4_compress_block(std::span<const uint8_t> source, std::span<uint8_t> destination,
                                  Lz4HashTable& table);

// Decodes into exactly `destination.size()` bytes. TruncatedInput,
// InvalidOffset, OutputTooSmall (more than expected) or OutputSizeMismatch
// (fewer).
Result<size_t> lz4_block_decompress(std::span<const uint8_t> source, std::span<uint8_t> destination);

}  // namespace plinket::terminal
