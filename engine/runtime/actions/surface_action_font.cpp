/*
 * Computes a new font size from a binding and applies it through the setter installed on the app.
 * The calculation has no side effects; the surface changes after it has produced a size.
 */
#include "engine/runtime/actions/surface_action_font.h"

#include <cmath>

#include "engine/runtime/app.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"

namespace plinket::runtime {

namespace {

using input::BindingActionKind;

// fmin and fmax take the number over a NaN: an amount that is not a
// number adds nothing.
float amount(float value) { return std::fmin(std::fmax(value, 0.0f), kFontPointsMax); }

}  // namespace

std::optional<float> font_points_after_action(const input::BindingAction& action, float current,
                                              float configured) {
  switch (action.kind) {
    case BindingActionKind::increase_font_size:
      // A negative amount counts as zero, so increasing 12 by -3 leaves 12, and 250 plus 20 stops
      // at 255.
      return std::fmin(current + amount(action.f32), kFontPointsMax);
    case BindingActionKind::decrease_font_size:
      return std::fmax(current - amount(action.f32), kFontPointsMin);
    case BindingActionKind::set_font_size:
      // Without this check fmax would turn a NaN into the minimum and set the size to 1.
      if (std::isnan(action.f32)) return std::nullopt;
      return std::fmin(std::fmax(action.f32, kFontPointsMin), kFontPointsMax);
    case BindingActionKind::reset_font_size:
      return configured;
    default:
      return std::nullopt;
  }
}

Result<void> surface_action_font_size(Surface& surface, const input::BindingAction& action) {
  std::optional<float> points =
      font_points_after_action(action, surface.font_size.points, surface_config(surface).font_size);
  if (!points) return fail(Error::InvalidValue);
  if (surface.app->surface_set_font_points == nullptr) return fail(Error::Unexpected);
  if (auto set = surface.app->surface_set_font_points(surface, *points); !set) return set;
  // Written last, so that a missing or failing setter leaves the flag as it was.
  surface.font_size_adjusted = action.kind != BindingActionKind::reset_font_size;
  return {};
}

}  // namespace plinket::runtime
