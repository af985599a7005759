// The lines of one configuration file as an argument source: comments and
// blank lines skipped, blanks around "=" and one pair of double quotes
// around the value removed, each setting given back as "--key=value".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/error.h"
#include "engine/configuration/load/argument_source.h"

namespace plinket::config {

inline constexpr size_t kLineEntrySize = 4096;

// Reads `fd` (the caller's, left open) through the caller's `buffer`.
// `line` is the number of the physical line read last. `entry` always
// starts with "--", so a line holds at most 4094 bytes.
struct LineIterator {
  int fd = -1;
  std::span<char> buffer;
  size_t begin = 0;
  size_t end = 0;
  std::string_view path;
  uint64_t line = 0;
  std::optional<Error> stopped;  // WriteFailed for a line too long, or the read's error
  char entry[kLineEntrySize] = {'-', '-'};
};

// The next setting, or nothing at the end of the file. A line too long for
// the entry or a failed read ends the file with a warning; what was read
// before stays.
std::optional<std::string_view> config_line_iterator_next(LineIterator& iterator);

ArgumentSource line_iterator_source(LineIterator& iterator);

// Where the file stopped early, the text of a diagnostic for the line that
// could not be read (the line after `line`): a file cut short must not
// pass for a whole one. Nothing when the file was read to its end.
std::optional<std::string> config_line_iterator_stop_message(const LineIterator& iterator);

}  // namespace plinket::config
