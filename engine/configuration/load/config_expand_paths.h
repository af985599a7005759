// Paths of a record made absolute: "~/" against the home directory, any
// other relative path against a base directory (symbolic links resolved,
// or normalised as written when the file does not exist yet). Each run is
// recorded as an `expand` step first, so that a replay runs it again.
#pragma once

#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/configuration/record/config.h"

namespace plinket::config {

// `background-image`, `config-file`, `custom-shader`, `bell-audio-path`
// and `gtk-custom-css`, in that order. Errors: OutOfMemory, or the base
// directory cannot be opened.
Result<void> config_expand_paths(Config& config, std::string_view base);
// The same against the process's working directory, as the command line's
// paths are read.
Result<void> config_expand_paths_from_working_directory(Config& config);

// One value in place. A value that cannot be expanded becomes a required
// empty path, with a diagnostic; empty and absolute values stay.
Result<void> config_expand_path(Path& path, const Allocator& arena, std::string_view base, DiagnosticList& diagnostics);

// `base` and `relative` joined with "." and ".." resolved as written.
std::string path_join_normalized(std::string_view base, std::string_view relative);

}  // namespace plinket::config
