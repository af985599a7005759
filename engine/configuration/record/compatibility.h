// Old key names and values that older configurations use: four current
// keys whose old values are translated, three renamed keys and three
// retired ones. Callers of the key table consult it after any failure,
// before they turn the failure into a diagnostic.
#pragma once

#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/configuration/record/config.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

// True when the handler translated the setting; it changes only the keys
// its row names, and nothing when it does not handle the setting.
using CompatibilityHandler = bool (*)(Config& config, const Allocator& arena, ValueText value);

// The handler of the whole key, compared exactly; null when there is none.
CompatibilityHandler compatibility_handler_find(std::string_view key);

// After config_parse_field failed for the key with `error`: true when a
// handler took the setting, which the info line in scope "cli" says.
bool compatibility_handle(Config& config, const Allocator& arena, std::string_view key, ValueText value,
                          Error error);

}  // namespace plinket::config
