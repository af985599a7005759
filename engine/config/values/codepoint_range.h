// Codepoint range lists of the codepoint maps: "U+E000-U+F8FF,U+1F600",
// capital "U+" and hexadecimal digits, blanks allowed around "-" and ",".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/error.h"
#include "engine/config/values/list.h"

namespace plinket::config {

// Invariant: first <= last, both at most 0x1FFFFF.
struct CodepointRange {
  uint32_t first = 0;
  uint32_t last = 0;

  friend bool operator==(CodepointRange, CodepointRange) = default;
};

struct CodepointRangeIterator {
  std::string_view text;  // trimmed of blanks by the caller
  size_t position = 0;
};

// The next range, or nothing at the end. A comma may end the list after a
// range, not after a single codepoint. Anything malformed: InvalidValue.
Result<std::optional<CodepointRange>> codepoint_range_next(CodepointRangeIterator& iterator);

// One or more hexadecimal digits as a 21-bit number, the whole text.
std::optional<uint32_t> codepoint_hex_parse(std::string_view digits);

// Appends `make(range)` for each range of the list `ranges`; the first error
// ends it with the entries before it kept, as both codepoint maps want.
template <typename Entry, typename Make>
Result<void> codepoint_ranges_append(List<Entry>& map, const Allocator& arena, std::string_view ranges, Make make) {
  CodepointRangeIterator iterator{ranges};
  while (true) {
    auto range = codepoint_range_next(iterator);
    if (!range) return fail(range.error());
    if (!*range) return {};
    if (auto appended = list_append(map, arena, make(**range)); !appended) return appended;
  }
}

}  // namespace plinket::config
