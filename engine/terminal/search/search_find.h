// Finding a needle in one run of a window's text, ASCII letters without
// regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace plinket::terminal {

// Where `needle` first occurs in `haystack`, A to Z matching a to z and
// every other byte only itself. Compares at every position, or uses a
// skip table when both are long enough for it to pay.
std::optional<size_t> search_find(std::span<const uint8_t> haystack, std::span<const uint8_t> needle);

}  // namespace plinket::terminal
