// The xterm colour OSCs: 4 and 5 set or query palette entries and special
// colours, 10 to 19 the dynamic colours, 104, 105 and 110 to 119 reset them.
// Syntax errors never refuse the OSC: the requests read before a bad token
// are kept.
#pragma once

#include <optional>

#include "engine/terminal/osc/osc_parser.h"

namespace plinket::terminal {

// The colour operation an OSC number state stands for, if any.
std::optional<OscColorOp> osc_color_op_of(OscParserState state);
uint8_t osc_color_op_number(OscColorOp op);

// Always yields a `color_operation`; its list is empty when nothing parsed
// or memory ran out. Needs the parser's allocator.
const OscCommand* osc_parse_color_operation(OscParser& parser, OscColorOp op,
                                            OscTerminator terminator);

}  // namespace plinket::terminal
