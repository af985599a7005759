// Finding a needle in one run of a window's text, ASCII letters without
// regard to case.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace plinket::terminal {

// How far a Boyer-Moore-Horspool search may move on after each folded
// byte; built once per needle.
struct SearchSkipTable {
  std::array<uint32_t, 256> skip{};
};
SearchSkipTable search_skip_table(std::span<const uint8_t> needle);

// Where `needle` first occurs in `haystack`, A to Z matching a to z and
// every other byte only itself. Compares at every position, or uses the
// needle's skip table when both are long enough for it to pay.
std::optional<size_t> search_find(std::span<const uint8_t> haystack, std::span<const uint8_t> needle,
                                  const SearchSkipTable& table);

}  // namespace plinket::terminal
