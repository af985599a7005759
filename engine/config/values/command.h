// The command a surface runs: a text for the shell, or ("direct:" in front)
// an argument list run without a shell, split at spaces with no quoting.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

enum class CommandKind : uint8_t {
  shell = 0,
  direct = 1,
};

// `shell` for the shell kind, `direct` (at least one argument) for the
// direct kind; every text NUL-terminated in the arena.
struct ConfigCommand {
  CommandKind kind = CommandKind::shell;
  std::string_view shell;
  std::span<const std::string_view> direct;
};

// Trimmed of spaces (not tabs). "shell:" in front is dropped; a ":"
// elsewhere belongs to the command. Absent, or nothing left to run:
// ValueRequired.
Result<ConfigCommand> parse_command(const Allocator& arena, ValueText text);

}  // namespace plinket::config
