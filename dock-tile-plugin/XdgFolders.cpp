/*
 * Both functions share one rule and differ only in the folder they fall back to below home.
 */
#include "dock-tile-plugin/XdgFolders.h"

namespace orvane::docktile {

namespace {

// A relative value is ignored, as the rules require.
std::optional<std::filesystem::path> baseFolder(const char* value, const char* home, const char* fallback) {
  // The null test comes first because an unset variable arrives as a null pointer.
  if (value && value[0] == '/') return std::filesystem::path(value);
  if (home && home[0] == '/') return std::filesystem::path(home) / fallback;
  // Without an absolute home there is no fallback either, so callers must handle none.
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> configHome(const char* xdgConfigHome, const char* home) {
  return baseFolder(xdgConfigHome, home, ".config");
}

std::optional<std::filesystem::path> dataHome(const char* xdgDataHome, const char* home) {
  return baseFolder(xdgDataHome, home, ".local/share");
}

}  // namespace orvane::docktile
