// Which display DECSASD made active: the main screen or the status line.
// Shared by the terminal record and the stream action that sets it.
#pragma once

#include <cstdint>

namespace plinket::terminal {

enum class StatusDisplay : uint8_t { main = 0, status_line = 1 };

}  // namespace plinket::terminal
