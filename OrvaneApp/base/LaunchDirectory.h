// The folder a new terminal starts in, as every route that names one takes
// it: a launch request, a launcher's saved folder.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "OrvaneApp/base/TerminalLaunchFailure.h"

namespace orvane {

// The path made absolute and standardised, or the first fault with code
// -1700. A relative path needs a base; "~" is `home`.
std::expected<std::string, TerminalLaunchFailure> launchDirectory(std::string path,
                                                                  const std::optional<std::string>& base,
                                                                  const std::string& home);

}  // namespace orvane
