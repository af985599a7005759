// The pointer shapes a program may ask for (OSC 22), named as CSS names its
// cursors. Programs also send the X cursor-font names, which map onto these.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plinket::terminal {

// One row per shape, in value order: enumerator, name. `default` is a C++
// keyword, so its enumerator is `default_`.
#define PLINKET_MOUSE_SHAPES(X)                                                             \
  X(default_, "default") X(context_menu, "context-menu") X(help, "help")                    \
  X(pointer, "pointer") X(progress, "progress") X(wait, "wait") X(cell, "cell")             \
  X(crosshair, "crosshair") X(text, "text") X(vertical_text, "vertical-text")               \
  X(alias, "alias") X(copy, "copy") X(move, "move") X(no_drop, "no-drop")                   \
  X(not_allowed, "not-allowed") X(grab, "grab") X(grabbing, "grabbing")                     \
  X(all_scroll, "all-scroll") X(col_resize, "col-resize") X(row_resize, "row-resize")       \
  X(n_resize, "n-resize") X(e_resize, "e-resize") X(s_resize, "s-resize")                   \
  X(w_resize, "w-resize") X(ne_resize, "ne-resize") X(nw_resize, "nw-resize")               \
  X(se_resize, "se-resize") X(sw_resize, "sw-resize") X(ew_resize, "ew-resize")             \
  X(ns_resize, "ns-resize") X(nesw_resize, "nesw-resize") X(nwse_resize, "nwse-resize")     \
  X(zoom_in, "zoom-in") X(zoom_out, "zoom-out")

enum class MouseShape : uint8_t {
#define PLINKET_MOUSE_SHAPE_ENUM(name, text) name,
  PLINKET_MOUSE_SHAPES(PLINKET_MOUSE_SHAPE_ENUM)
#undef PLINKET_MOUSE_SHAPE_ENUM
};

inline constexpr size_t kMouseShapeCount = 34;

// The shape's own (CSS) name.
std::string_view mouse_shape_name(MouseShape shape);

// An OSC 22 name: a shape's own name or an X cursor-font alias, exact case.
std::optional<MouseShape> mouse_shape_from_name(std::string_view name);

}  // namespace plinket::terminal
