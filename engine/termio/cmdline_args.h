// Splitting a command text into words the way the engine reads command lines:
// blanks separate words, double quotes group, backslashes escape only quotes.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace plinket::termio {

// `buffer` holds at least one byte more than `text`; each word is written
// there with a NUL after it and stays valid as long as the buffer.
struct CmdlineArgs {
  std::string_view text;
  size_t index = 0;
  std::span<char> buffer;
  size_t start = 0;
  size_t end = 0;
};

std::optional<std::string_view> cmdline_args_next(CmdlineArgs& args);

}  // namespace plinket::termio
