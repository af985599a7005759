// Copies of value texts into a configuration's arena, so that the text a
// value was read from need not outlive the parse.
#pragma once

#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::config {

// A copy followed by a NUL that the returned length does not count.
Result<std::string_view> text_copy(const Allocator& allocator, std::string_view text);

// A copy of the bytes alone; an empty text allocates nothing.
Result<std::string_view> text_copy_bytes(const Allocator& allocator, std::string_view text);

}  // namespace plinket::config
