// Decoding of a quoted element of a comma list: the text between its
// double quotes with the string-literal escapes replaced.
#pragma once

#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::config {

// `element` begins with a double quote; decoding stops at the first
// unescaped one and ignores what follows. InvalidValue for an element
// without its quotes, a bad escape, a surrogate or a raw line feed;
// OutOfMemory when `out` (the element's size always does) is too small.
Result<std::string_view> parse_quoted_string(std::string_view element, std::span<char> out);

// The decoded text, NUL-terminated in `arena`.
Result<std::string_view> parse_quoted_string_copy(const Allocator& arena, std::string_view element);

}  // namespace plinket::config
