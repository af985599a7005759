// The user's base folders after the XDG base-directory rules: the variable
// when it holds an absolute path, else the fallback below the home folder.
// Values are passed in, so callers read the environment once, at start.
#pragma once

#include <filesystem>
#include <optional>

namespace orvane::docktile {

// $XDG_CONFIG_HOME, or ~/.config.
std::optional<std::filesystem::path> configHome(const char* xdgConfigHome, const char* home);

// $XDG_DATA_HOME, or ~/.local/share.
std::optional<std::filesystem::path> dataHome(const char* xdgDataHome, const char* home);

}  // namespace orvane::docktile
