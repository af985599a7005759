// Diagnostics that belong to no argument: no location, no key, a message
// made here. Problems with includes are also recorded as steps, so that a
// rebuilt record shows them again.
#pragma once

#include <string_view>

#include "engine/base/error.h"
#include "engine/configuration/record/config.h"

namespace plinket::config {

enum class DiagnosticRecording : bool { not_recorded, recorded };

// The message is copied into the record's arena. OutOfMemory.
Result<void> config_add_diagnostic(Config& config, std::string_view message,
                                   DiagnosticRecording recording = DiagnosticRecording::not_recorded);

}  // namespace plinket::config
