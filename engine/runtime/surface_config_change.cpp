/*
 * Works out, from two configuration snapshots and the surface's state, what an update has to
 * change, and returns it as a value. The font size is settled first, because the need for a new
 * font grid depends on it. Paddings are converted side by side with bounded results.
 */
#include "engine/runtime/surface_config_change.h"

#include <cmath>

namespace plinket::runtime {

namespace {

constexpr float kFontPointsMax = 255.0f;
constexpr float kFontPointsMin = 1.0f;
constexpr float kPointsPerInch = 72.0f;

// A float to u32 conversion outside the range is undefined.
uint32_t padding_pixels(uint32_t points, float scale) {
  // 5 points at scale 1.5 give 7.5 and so 7 pixels.
  float pixels = std::trunc(scale * kPointsPerInch * static_cast<float>(points) / kPointsPerInch);
  // Negated so that NaN, which fails every comparison, gives 0 as well.
  if (!(pixels > 0)) return 0;
  // The bound is 2^32, since a float cannot hold UINT32_MAX exactly.
  if (pixels >= 4294967296.0f) return UINT32_MAX;
  return static_cast<uint32_t>(pixels);
}

}  // namespace

float surface_font_points_clamp(float points) {
  if (points > kFontPointsMax) return kFontPointsMax;
  // Negated for NaN, which also passes the test above.
  if (!(points >= kFontPointsMin)) return kFontPointsMin;
  return points;
}

PaddingSides surface_padding_pixels(const PaddingSides& points, float scale_x, float scale_y) {
  return PaddingSides{.top = padding_pixels(points.top, scale_y),
                        .bottom = padding_pixels(points.bottom, scale_y),
                        .left = padding_pixels(points.left, scale_x),
                        .right = padding_pixels(points.right, scale_x)};
}

SurfaceConfigChange surface_config_change(const SurfaceDerivedConfig& old, const SurfaceDerivedConfig& next,
                                          const SurfaceConfigState& state) {
  SurfaceConfigChange change;
  change.show_mouse = state.mouse_hidden && !next.mouse_hide_while_typing;
  change.deactivate_key_tables = state.key_tables_active;
  change.font_size_kept = state.font_size_adjusted;
  change.font_points = change.font_size_kept ? state.font_points : surface_font_points_clamp(next.font_size);
  // A kept size equals the current one, so then only a font key can set this.
  change.font_changed =
      change.font_points != state.font_points || !surface_derived_config_font_equal(old, next);
  change.padding_pixels = surface_padding_pixels(next.padding, state.content_scale_x, state.content_scale_y);
  change.title = next.title;
  return change;
}

}  // namespace plinket::runtime
