// Another record's steps as an argument source for rebuilding a record:
// arguments come back as they were recorded, conditional ones only when
// the target's state meets their conditions, path expansions run again
// and recorded diagnostics are appended to the target again.
#pragma once

#include <cstddef>
#include <span>

#include "engine/configuration/load/argument_source.h"
#include "engine/configuration/record/config.h"

namespace plinket::config {

// The location is always none.
struct ReplayIterator {
  Config* target = nullptr;
  std::span<const ReplayStep> steps;
  size_t index = 0;
};

std::optional<std::string_view> replay_iterator_next(ReplayIterator& iterator);

ArgumentSource replay_iterator_source(ReplayIterator& iterator);

}  // namespace plinket::config
