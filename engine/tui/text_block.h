// A widget that shows a text: hard lines cut into rows (soft-wrapped at word
// boundaries, or one row per line), each row aligned left, centred or right,
// and rows that do not fit ended with an ellipsis or clipped. Widths come
// from the width method the widget runtime published.
#pragma once

#include <string_view>

#include "engine/base/error.h"
#include "engine/tui/tui_style.h"
#include "engine/tui/tui_widget.h"

namespace plinket::tui {

// The cells borrow `text`, which must outlive the drawing.
struct TextBlock {
  enum class Align : uint8_t { left, center, right };
  enum class Overflow : uint8_t { ellipsis, clip };
  std::string_view text;
  TuiStyle style;
  Align align = Align::left;
  bool softwrap = true;
  Overflow overflow = Overflow::ellipsis;
  std::string_view ellipsis = "…";
};

TuiWidget text_block_widget(TextBlock& block);
Result<TuiSurface> text_block_draw(void* block, const TuiDrawContext& context);

}  // namespace plinket::tui
