// Surfaces: what a widget draws. Made in the frame arena, composed by
// z-order into the screen through clipping windows, and searched for the
// widgets under the pointer or on the way to the focused widget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/tui/tui_list.h"
#include "engine/tui/tui_widget.h"
#include "engine/tui/tui_window.h"

namespace plinket::tui {

// A surface of blank cells in the arena; OutOfMemory.
Result<TuiSurface> tui_surface_make(const Allocator& arena, TuiWidget widget, uint16_t width, uint16_t height);
// `count` default children in the arena; OutOfMemory.
Result<std::span<TuiSubSurface>> tui_surface_children(const Allocator& arena, size_t count);

// Copies the surface's cells into the window (clipped), shows the screen
// cursor where the focused widget's surface has one, then composes the
// children sorted by z-index (stably, in place) over it.
void tui_surface_compose(TuiSurface& surface, const TuiWindow& window, const TuiWidget& focused);

struct TuiHit {
  TuiWidget widget;
  int32_t col = 0;  // relative to the widget's surface
  int32_t row = 0;
};
// The widgets with a handler under (col, row), from the root surface down;
// the last is the topmost, deepest one. OutOfMemory.
Result<void> tui_surface_hit_path(const TuiSurface& root, int32_t col, int32_t row, TuiList<TuiHit>& path,
                                  const Allocator& allocator);

// The chain of widgets from the root to the surface drawn by `target`;
// false (and [root]) when no surface was. OutOfMemory.
Result<bool> tui_surface_focus_path(const TuiSurface& root, const TuiWidget& target, TuiList<TuiWidget>& path,
                                    const Allocator& allocator);

}  // namespace plinket::tui
