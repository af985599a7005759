// Loading a record from files and the command line: the default files in
// the user's folders (and the template written where there is none), any
// file by path, the files named by `config-file`, the process arguments,
// and all of it in order. Settings applied before a failing step stay.
#pragma once

#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/env_map.h"
#include "engine/base/error.h"
#include "engine/configuration/record/config.h"

namespace plinket::config {

// The two XDG files, then the two in Application Support; the template at
// the last path when none of them was found. Errors of making the paths.
Result<void> config_load_default_files(Config& config, const Allocator& allocator, const EnvMap& environment);

// A path that is not a regular file is logged and skipped; other open
// errors are returned.
Result<void> config_load_file(Config& config, const Allocator& allocator, std::string_view path);

// Reads the open file (left open) and expands the paths it gave against
// its folder, the current one for a path without "/".
Result<void> config_load_open_file(Config& config, const Allocator& allocator, int fd, std::string_view path);

// Every file named by `config-file`, those it adds included, once each;
// their problems become recorded diagnostics. The steps from a "-e" on
// stay after the files' steps.
Result<void> config_load_recursive_files(Config& config, const Allocator& allocator);

// The arguments after the program name. When they turn off
// `config-default-files` the record is rebuilt from them alone.
Result<void> config_load_cli_args(Config& config, const Allocator& allocator, std::span<const std::string_view> arguments);

// Defaults, default files, the process's command line, includes and
// finalisation; on failure nothing is left.
Result<Config> config_load_all(const Allocator& allocator);

// The process environment as the engine was started with it.
EnvMap config_process_environment();

}  // namespace plinket::config
