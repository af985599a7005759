// The command-line actions a host can be started with ("+name"). The tag is
// the position in this list; the actions themselves live in engine/cli.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/error.h"

namespace plinket {

#define PLINKET_CLI_ACTIONS(X)                                                  \
  X(version, "version") X(help, "help") X(list_fonts, "list-fonts")            \
  X(list_keybinds, "list-keybinds") X(list_themes, "list-themes")              \
  X(list_colors, "list-colors") X(list_actions, "list-actions") X(ssh, "ssh")  \
  X(ssh_cache, "ssh-cache") X(edit_config, "edit-config")                      \
  X(show_config, "show-config") X(explain_config, "explain-config")            \
  X(validate_config, "validate-config") X(show_face, "show-face")              \
  X(crash_report, "crash-report") X(boo, "boo") X(new_window, "new-window")    \
  X(new_tab, "new-tab") X(toggle_quick_terminal, "toggle-quick-terminal")

enum class CliAction : uint8_t {
#define PLINKET_CLI_ACTION_ENUM(id, name) id,
  PLINKET_CLI_ACTIONS(PLINKET_CLI_ACTION_ENUM)
#undef PLINKET_CLI_ACTION_ENUM
};

std::string_view cli_action_name(CliAction action);

// The action named after "+" (the name without it), exact and case-sensitive.
Result<CliAction> cli_action_lookup(std::string_view name);

// Walks the argument vector (element 0 included) for an action. On a
// failure `refused`, when given, is the "+" argument it refused.
Result<std::optional<CliAction>> cli_action_detect(std::span<const char* const> arguments,
                                                   std::string_view* refused = nullptr);

}  // namespace plinket
