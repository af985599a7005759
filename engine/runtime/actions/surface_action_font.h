// The font-size binding actions: a size in points from 1 to 255 computed
// from the current one, applied through the surface's font-size setter.
// A size set by hand survives configuration updates; a reset goes back to
// the configured size and lets configuration updates move it again.
#pragma once

#include <optional>

#include "engine/base/error.h"
#include "engine/input/action.h"

namespace plinket::runtime {

struct Surface;

inline constexpr float kFontPointsMin = 1;
inline constexpr float kFontPointsMax = 255;

// The new size for increase, decrease, set and reset; none for any other
// kind, and for a size that is not a number.
std::optional<float> font_points_after_action(const input::BindingAction& action, float current,
                                              float configured);

// The setter's errors; nothing changes then.
Result<void> surface_action_font_size(Surface& surface, const input::BindingAction& action);

}  // namespace plinket::runtime
