// Unicode placeholder cells (U+10EEEE) of the kitty graphics protocol:
// while a row is captured, its placeholder cells are collected into runs of
// one virtual placement. A cell's foreground colour names the image, its
// underline colour the placement, and its combining diacritics the image
// row, the image column and the image id's high byte.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/error.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/render/render_state.h"

namespace plinket::terminal {

struct RenderCapture;

// The number a row/column diacritic stands for (0 to 296), or none.
std::optional<uint32_t> kitty_diacritic_number(uint32_t codepoint);

// The run in progress while a row's placeholder cells are walked.
struct PlaceholderRunBuilder {
  RenderCapture& context;
  uint32_t index = 0;  // the row
  bool active = false;
  VirtualPlacementRun run;
  uint32_t image_id = 0;  // 24 bits
  std::optional<uint32_t> placement_id;
  std::optional<uint8_t> high;
};

// Styles and graphemes as for a grapheme row, then the row's placeholder
// runs; the last run is left in the builder for placeholder_run_finish.
Result<void> render_state_capture_placeholder_row(RenderCapture& context, const Page& page, const Cell* cells,
                                                  uint32_t index, PlaceholderRunBuilder& builder);

// Appends the run in progress, if any, to the row's virtual placements.
Result<void> placeholder_run_finish(PlaceholderRunBuilder& builder);

}  // namespace plinket::terminal
