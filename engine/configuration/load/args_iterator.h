// The command line as an argument source: the arguments after the program
// name, with the "+action" words of the command-line actions skipped
// wherever they stand.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/configuration/load/argument_source.h"

namespace plinket::config {

// `index` counts the arguments taken, skipped ones included: the location
// of the argument given last is "cli" with it (the first argument is 1).
struct ArgsIterator {
  std::span<const std::string_view> arguments;
  uint64_t index = 0;
};

ArgumentSource args_iterator_source(ArgsIterator& iterator);

}  // namespace plinket::config
