// Moving the viewport, the `rows` rows the user sees: to the top of the
// history, back to following the active area, to a row, by rows or by shell
// prompts, and keeping it sound when rows are removed. The screen maps its
// scroll requests onto the page list's here.
#pragma once

#include <cstdint>

#include "engine/terminal/page/pin.h"

namespace plinket::terminal {

struct PageList;

enum class ScrollKind : uint8_t { active = 0, top = 1, row = 2, delta_rows = 3, delta_prompts = 4, pin = 5 };

// `row` for kind row (counted from the top of the list), `delta` for the
// two delta kinds (negative is up), `pin` (the viewport's first row) for
// kind pin.
struct PageListScroll {
  ScrollKind kind = ScrollKind::active;
  uint64_t row = 0;
  int64_t delta = 0;
  Pin pin;
};

// A screen's scroll request; `value` is a row for tag row and a signed
// count for the two delta tags.
enum class ScreenScrollTag : uint8_t { top = 0, bottom = 1, delta_row = 2, row = 3, delta_prompt = 4 };
struct ScreenScroll {
  ScreenScrollTag tag = ScreenScrollTag::bottom;
  uint64_t value = 0;
};

PageListScroll viewport_scroll_request(ScreenScroll request);

// Never fails, never allocates: a request that cannot be met leaves the
// viewport where it is or clamps it to the top or the active area.
void page_list_scroll(PageList& list, const PageListScroll& request);

// After rows were removed: clears the viewport pin's garbage flag and
// re-derives the viewport kind; `rows_above` of the removed rows lay above
// the viewport pin.
void page_list_viewport_after_removal(PageList& list, uint64_t rows_above);

}  // namespace plinket::terminal
