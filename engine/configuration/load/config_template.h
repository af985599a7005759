// The commented file written where the user has no configuration file yet:
// where it lives, how the syntax goes, and no setting at all.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::config {

// The template's 52 lines with `path` on the sixth, each ending in a line
// feed.
std::string config_template_text(std::string_view path);

// Creates the missing folders and the file (truncated), and writes the
// template into it.
Result<void> config_template_write(std::string_view path);

}  // namespace plinket::config
