// What the active screen shows, as text for the host: the whole screen or
// its viewport by logical lines, its rows one line each (for screenshots),
// and the selection with its styles. Palette colours are written as the
// terminal shows them now. The caller holds the terminal mutex and has
// cleared the records; texts come from `allocator` as screen_format_content
// hands them out.
#pragma once

#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/plinket.h"

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::runtime {

bool surface_read_styled_screen(terminal::Terminal& terminal, bool viewport_only, bool styled, uint64_t lines,
                                const Allocator& allocator, plinket_string_s& out);

// `limited` is set when the region held at least `row_limit` rows.
bool surface_read_styled_rows(terminal::Terminal& terminal, bool viewport_only, uint64_t row_limit,
                              bool& limited, const Allocator& allocator, plinket_string_s& out);

// False without a selection.
bool surface_read_styled_selection(terminal::Terminal& terminal, const Allocator& allocator,
                                   plinket_string_s& out);

}  // namespace plinket::runtime
