// The texts of a recorded parser action: the one-line description the
// Terminal IO window shows and exports, and the action's generic text form
// ("terminal.Parser.Action{ .csi_dispatch = ... }") that the descriptions
// of DCS and APC actions and the recorder's failure warning use. Nested
// lists and records are never expanded.
#pragma once

#include <fmt/core.h>

#include <cstdint>
#include <string_view>

#include "engine/terminal/osc/osc_command.h"
#include "engine/terminal/parser.h"

namespace plinket::inspector {

std::string_view osc_command_tag_name(terminal::OscCommandTag tag);
std::string_view parser_action_tag_name(terminal::ParserActionTag tag);

// "'", the codepoint in UTF-8 (U+FFFD for a surrogate), "' (U+", upper-case
// hexadecimal and ")".
fmt::appender format_codepoint(fmt::appender out, uint32_t codepoint);
// "0x" and lower-case hexadecimal.
fmt::appender format_byte_hex(fmt::appender out, uint8_t byte);

fmt::appender inspector_format_parser_action(fmt::appender out, const terminal::ParserAction& action);

// Nothing for dcs_put and apc_put, which are never recorded.
fmt::appender inspector_vt_description(fmt::appender out, const terminal::ParserAction& action);

}  // namespace plinket::inspector
