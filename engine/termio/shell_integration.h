// Shell integration: when a surface's program is a shell we ship start-up
// scripts for, the child's environment (and for bash and nushell its command
// line) is changed so that the shell loads our script, and the user's own
// start-up settings that this displaces are handed on in variables of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/env_map.h"
#include "engine/base/error.h"
#include "engine/config/values/command.h"

namespace plinket::termio {

enum class ShellKind : uint8_t { bash = 0, elvish = 1, fish = 2, nushell = 3, zsh = 4 };

std::string_view shell_kind_name(ShellKind kind);

// `command` lives in the caller's allocator: a copy of the given command, or
// for bash and nushell a new shell command text.
struct ShellIntegrationResult {
  config::ConfigCommand command;
  ShellKind shell;
};

struct ShellIntegrationInput {
  std::string_view resources_dir;
  config::ConfigCommand command;
  std::optional<ShellKind> force;
  // Where bash's history file is found when the child has none: the engine
  // process's own environment, not the child's.
  const EnvMap* engine_environment = nullptr;
};

// None: no integration (an unknown shell, an option that rules it out, a
// missing script); what was set before that point stays in `environment`.
Result<std::optional<ShellIntegrationResult>> shell_integration_setup(
    const Allocator& allocator, const ShellIntegrationInput& input, EnvMap& environment);

// Puts the integration directory first in XDG_DATA_DIRS; false when the
// directory cannot be opened.
Result<bool> shell_integration_setup_xdg(std::string_view resources_dir, EnvMap& environment);

}  // namespace plinket::termio
