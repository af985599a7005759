// Capturing one page row into the render state: the row word and cell
// words, the style runs, the grapheme codepoints and, for rows with
// Unicode placeholders, the placeholder runs. Shared by the update and the
// placeholder capture.
#pragma once

#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/render/render_state.h"

namespace plinket::terminal {

struct RenderCapture {
  RenderState& state;
  const Allocator& allocator;
  uint16_t cols = 0;
};

// Captures the page row `row` into rows[index], replacing what it held.
Result<void> render_state_row_capture(RenderCapture& context, const Page& page, const Row& row, uint32_t index);

// The style runs of the row's cells, appended to the state's style runs,
// and the extra codepoints of its grapheme cells, copied into the row's
// arena. `cells` are the page's own cells of the row.
Result<void> render_state_capture_grapheme_row(RenderCapture& context, const Page& page, const Cell* cells,
                                               uint32_t index);

}  // namespace plinket::terminal
