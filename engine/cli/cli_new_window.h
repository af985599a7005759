// +new-window, +new-tab and +toggle-quick-terminal: requests to a running
// instance. The first two check their arguments and send them to the
// instance on the session bus; the application has no quick terminal, so
// the third says there is none.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/cli/cli_context.h"

namespace plinket::cli {

CliResult cli_new_window(const CliContext& context);
CliResult cli_new_tab(const CliContext& context);
CliResult cli_toggle_quick_terminal(const CliContext& context);

// Base 10, or 16, 8 or 2 after "0x", "0o" or "0b", underscores between
// digits, no sign: InvalidCharacter or Overflow.
Result<uint64_t> cli_parse_surface_id(std::string_view text);

// Space, tab, line feed, vertical tab, form feed and carriage return off
// both ends.
std::string_view cli_trim_blanks(std::string_view text);

}  // namespace plinket::cli
