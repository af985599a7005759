// The documentation text of every action kind, printed as comments before
// keybind lines and listed by the command-line action list.
#pragma once

#include <string_view>

namespace plinket::input {

// The text of the kind named exactly `name`; empty for any other name.
std::string_view action_help_text(std::string_view name);

}  // namespace plinket::input
