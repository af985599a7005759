// Arguments built in memory as an argument source: each string in turn,
// with no place to name in diagnostics.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "engine/configuration/load/argument_source.h"

namespace plinket::config {

struct ArgumentListIterator {
  std::span<const std::string_view> arguments;
  size_t index = 0;
};

ArgumentSource argument_list_iterator_source(ArgumentListIterator& iterator);

}  // namespace plinket::config
