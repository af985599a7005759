/*
 * Draws the child first to learn its size, then returns a surface that fills the offered space and
 * holds the child at half the leftover width and height.
 */
#include "engine/tui/tui_center.h"

#include "engine/tui/tui_surface.h"

namespace plinket::tui {

// The widget keeps a pointer to the center, which must therefore outlive it.
TuiWidget tui_center_widget(TuiCenter& center) { return TuiWidget{&center, nullptr, nullptr, tui_center_draw}; }

Result<TuiSurface> tui_center_draw(void* state, const TuiDrawContext& context) {
  auto& center = *static_cast<TuiCenter*>(state);
  auto child = center.child.draw_fn(center.child.userdata, context);
  if (!child) return child;
  auto surface = tui_surface_make(context.arena, tui_center_widget(center), 0, 0);
  if (!surface) return surface;
  surface->width = context.max_size.width;
  surface->height = context.max_size.height;
  // Halving rounds down: a child 21 columns wide in 80 starts at column 29, with 30 free columns
  // on its right.
  auto children = tui_surface_children(context.arena, 1);
  if (!children) return fail(children.error());
  (*children)[0].surface = *child;
  (*children)[0].col = (int32_t(context.max_size.width) - child->width) / 2;
  (*children)[0].row = (int32_t(context.max_size.height) - child->height) / 2;
  surface->children = *children;
  return surface;
}

}  // namespace plinket::tui
