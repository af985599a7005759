/*
 * Builds the subject in two steps: first the system version, 6.1.4 or a shortened 6.1, then the
 * line around it.
 */
#include "OrvaneApp/FeedbackEmail.h"

#include <fmt/format.h>

namespace orvane {

std::string FeedbackEmail::subject(std::string_view appVersion, SystemVersion system) {
  std::string version = fmt::format("{}.{}", system.major, system.minor);
  if (system.patch > 0) version += fmt::format(".{}", system.patch);
  return fmt::format("Orvane {} feedback (Linux {})", appVersion, version);
}

}  // namespace orvane
