// Finding the engine's resources directory: PLINKET_RESOURCES_DIR, or the
// nearest folder above the executable that holds the terminfo entry.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/env_map.h"
#include "engine/base/error.h"

namespace plinket {

inline constexpr size_t kResourcesProbeBufferSize = 1024;

// dir + "/" + sub_path when dir/sub_path/terminfo/78/xterm-plinket exists.
Result<std::optional<std::string_view>> resources_dir_probe(
    std::span<char, kResourcesProbeBufferSize> buffer, std::string_view dir,
    std::string_view sub_path);

// Walks up from the executable's folder; `executable` is an absolute path
// without links.
Result<std::optional<std::string>> resources_dir_from_executable(std::string_view executable);

// The whole lookup: the variable (empty counts as unset), then the walk from
// the running executable.
Result<std::optional<std::string>> resources_dir_find(const EnvMap& environment);

}  // namespace plinket
