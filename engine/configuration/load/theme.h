// Themes: configuration files found by name in the user's theme folder or
// the engine's resources (or given as an absolute path), loaded beneath the
// user's values so that those win. A theme sets appearance: the keys that
// run programs, send input or grant a program access are refused in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/error.h"
#include "engine/configuration/record/config.h"

namespace plinket::config {

enum class ThemeLocationKind : uint8_t {
  user = 0,
  resources = 1,
};

struct ThemeLocation {
  ThemeLocationKind kind = ThemeLocationKind::user;
  std::string dir;
};

// `index` passes every location looked at, returned or skipped.
struct ThemeLocationIterator {
  uint32_t index = 0;
};

// The user's "plinket/themes" under the XDG configuration folder, then the
// resources' "themes"; a location that cannot be made is skipped, except
// for OutOfMemory (also given for a home too long).
Result<std::optional<ThemeLocation>> theme_locations_next(ThemeLocationIterator& iterator);

// The descriptor is the caller's to close.
struct ThemeFile {
  int fd = -1;
  std::string path;
};

// The open regular file the name stands for, or nothing with a diagnostic
// in the record. OutOfMemory.
Result<std::optional<ThemeFile>> theme_resolve(Config& config, std::string_view name);

// Rebuilds the record: a fresh one with the theme's values, conditional on
// the current light or dark state, and the record's own steps replayed on
// top. The file is closed. OutOfMemory leaves the record as it was.
Result<void> theme_load(Config& config, ThemeFile file);

// The keys refused in a theme.
bool theme_key_refused(std::string_view key);

}  // namespace plinket::config
