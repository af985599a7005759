// The kitty text sizing protocol (OSC 66): "metadata;text", the metadata a
// ':'-separated list of single-letter keys (s, w, n, d, v, h) with small
// decimal values. The text must be bounded and escape-code safe; a fault in
// the metadata is logged, the entry skipped, and the command still made.
#pragma once

#include "engine/terminal/osc/osc_parser.h"

namespace plinket::terminal {

inline constexpr size_t kKittyTextSizingMaxText = 4096;

// Appends a NUL to the capture so that the text ends in one.
const OscCommand* osc_parse_kitty_text_sizing(OscParser& parser);

}  // namespace plinket::terminal
