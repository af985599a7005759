/*
 * Works out the install tree's paths from the helper's executable alone, and checks the disk only
 * for the application itself.
 */
#include "dock-tile-plugin/PluginBundle.h"

#include <system_error>

namespace orvane::docktile {

std::filesystem::path PluginBundle::artworkFolder() const {
  return applicationRoot() / "share" / "orvane" / "dock-tile";
}

std::filesystem::path PluginBundle::applicationRoot() const {
  return executable.parent_path().parent_path().parent_path();
}

std::optional<std::string> applicationBundleIdentifier(const std::filesystem::path& root) {
  std::error_code error;
  // With the error code, a path that cannot be examined counts as no application and does not
  // throw.
  if (root.empty() || !std::filesystem::is_regular_file(root / "bin" / "orvane", error)) {
    return std::nullopt;
  }
  return std::string(kApplicationIdentifier);
}

}  // namespace orvane::docktile
