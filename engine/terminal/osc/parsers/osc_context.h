// Hierarchical contexts (OSC 3008): "start=ID" or "end=ID", optionally
// followed by ";" and free-form metadata. The ID is 1 to 64 printable ASCII
// bytes; the metadata is passed on unvalidated. The capture is left as it is.
#pragma once

#include "engine/terminal/osc/osc_parser.h"

namespace plinket::terminal {

inline constexpr size_t kHierarchicalContextMaxId = 64;

const OscCommand* osc_parse_hierarchical_context(OscParser& parser);

}  // namespace plinket::terminal
