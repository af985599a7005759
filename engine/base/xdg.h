// The user's base directories: XDG variables with their defaults under the
// home folder, and the per-application folder in the user's caches.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/env_map.h"
#include "engine/base/error.h"

namespace plinket {

struct XdgKind {
  std::string_view env_name;      // "XDG_STATE_HOME"
  std::string_view default_path;  // ".local/state", relative to home
};

inline constexpr XdgKind kXdgConfig{"XDG_CONFIG_HOME", ".config"};
inline constexpr XdgKind kXdgState{"XDG_STATE_HOME", ".local/state"};
inline constexpr XdgKind kXdgCache{"XDG_CACHE_HOME", ".cache"};
inline constexpr XdgKind kXdgData{"XDG_DATA_HOME", ".local/share"};

struct XdgDirOptions {
  std::optional<std::string_view> subdir;
  std::optional<std::string_view> home;  // replaces the lookup of the home folder
};

// The kind's variable, else home and the kind's folder, joined with the
// subdir (one "/" at each seam). A home over 1024 bytes: BufferTooSmall;
// none: NoHomeDir.
Result<std::string> xdg_dir(const EnvMap& environment, XdgDirOptions options, XdgKind kind);

enum class SystemDirKind : uint8_t { caches, application_support };

// The system folder of that kind for the user (created when missing), joined
// with the engine's application identifier and `subdir`.
Result<std::string> app_support_dir(const EnvMap& environment, SystemDirKind kind,
                                    std::string_view subdir);

}  // namespace plinket
