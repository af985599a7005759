// Stopping the process when an internal invariant of the terminal state
// breaks and no fallback exists.
#pragma once

#include <string_view>

namespace plinket::terminal {

[[noreturn]] void terminal_fatal(std::string_view message);

}  // namespace plinket::terminal
