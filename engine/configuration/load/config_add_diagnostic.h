// Diagnostics that belong to no argument: no location, no key, a message
// made here. Problems with includes are also recorded as steps, so that a
// rebuilt record shows them again.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/error.h"
#include "engine/configuration/record/config.h"

namespace plinket::config {

enum class DiagnosticRecording : bool { not_recorded, recorded };

// A line of a file, for a problem that belongs to the file and no setting.
struct DiagnosticPlace {
  std::string_view path;
  uint64_t line = 0;
};

// The message (and the place's path) is copied into the record's arena.
// OutOfMemory.
Result<void> config_add_diagnostic(Config& config, std::string_view message,
                                   DiagnosticRecording recording = DiagnosticRecording::not_recorded,
                                   std::optional<DiagnosticPlace> place = std::nullopt);

}  // namespace plinket::config
