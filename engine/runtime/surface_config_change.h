// What a configuration update changes in a live surface, decided from the
// old and new snapshots and the surface's own state, without touching the
// surface: the pointer, the key tables, the font size and the paddings.
// The surface applies it in its update, after it installed the new
// snapshot and ended any pending key sequence (every update does), and
// before it hands the renderer and io threads their own snapshots.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/runtime/surface_derived_config.h"

namespace plinket::runtime {

// What of the surface the decision reads.
struct SurfaceConfigState {
  bool mouse_hidden = false;
  bool key_tables_active = false;
  bool font_size_adjusted = false;  // by a font-size binding since creation
  float font_points = 0;            // the current font size
  float content_scale_x = 1;
  float content_scale_y = 1;
};

struct SurfaceConfigChange {
  bool show_mouse = false;             // hidden, and hiding while typing is now off
  bool deactivate_key_tables = false;  // every active table
  bool font_size_kept = false;         // the size set by hand stays
  float font_points = 0;               // the size to apply, with the current DPI
  bool font_changed = false;           // another size or another font key: a new font grid
  PaddingSides padding_pixels;
  std::optional<std::string_view> title;  // in `next`: the surface copies it
};

// Within 1 to 255 points; NaN is 1.
float surface_font_points_clamp(float points);

// truncate(scale × 72 × points ÷ 72), x scale for left and right, y for
// top and bottom; a result outside 0 to UINT32_MAX (or NaN) is bounded.
PaddingSides surface_padding_pixels(const PaddingSides& points, float scale_x, float scale_y);

SurfaceConfigChange surface_config_change(const SurfaceDerivedConfig& old, const SurfaceDerivedConfig& next,
                                          const SurfaceConfigState& state);

}  // namespace plinket::runtime
