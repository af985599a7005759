// Zero-terminated copies into a buffer the caller provides, for names that
// system calls take as C strings.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::terminal {

// The copied text without its zero; NoSpaceLeft when the bytes and the zero
// do not fit in `capacity`.
Result<std::string_view> fixed_buffer_copy_z(char* buffer, size_t capacity, std::string_view bytes);

}  // namespace plinket::terminal
