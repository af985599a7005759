// "~/" at the start of a single path replaced by the home directory, for
// the theme names and the working directory.
#pragma once

#include <span>
#include <string_view>

#include "engine/base/passwd.h"

namespace plinket::config {

// The text with its leading "~" replaced by the home directory, in
// `buffer`: HomeDetectionFailed without one, BufferTooSmall when it does
// not fit.
Result<std::string_view> path_home_expanded(std::string_view text, std::span<char, kHomeDirBufferSize> buffer);

// The expanded text in `buffer`, or the text unchanged when it does not
// begin with "~/" or cannot be expanded (logged). Never fails.
std::string_view path_expand_home(std::string_view text, std::span<char, kHomeDirBufferSize> buffer);

}  // namespace plinket::config
