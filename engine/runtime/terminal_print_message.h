// Text the engine itself shows in a terminal (the io thread's failure
// explanations): printed as the program's output would be, each line feed
// as carriage return and line feed.
#pragma once

#include <string_view>

#include "engine/base/error.h"

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::runtime {

// The caller holds the terminal mutex. Invalid UTF-8 prints U+FFFD.
Result<void> terminal_print_message(terminal::Terminal& terminal, std::string_view text);

}  // namespace plinket::runtime
