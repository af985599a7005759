// Comma lists whose elements may be quoted, as themes, scroll multipliers
// and command-palette entries are written: "," outside double quotes ends
// an element; escapes are checked here and left as written.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::config {

struct CommaSplitIterator {
  std::string_view text;
  size_t position = 0;
};

// The next element (a slice of the text, quotes and escapes kept), or
// nothing at the end. A comma at the start or two in a row make an empty
// element; a comma at the very end does not. Errors, which end the list:
// UnclosedQuote, UnfinishedEscape, IllegalEscape.
Result<std::optional<std::string_view>> comma_split_next(CommaSplitIterator& iterator);

}  // namespace plinket::config
