// The tool tip under the pointer: that of the front-most view there that
// names one, or of its nearest ancestor that does, shown over the naming
// view's bounds.
#pragma once

#include <optional>
#include <string>

#include "platform/appkit/Geometry.h"

namespace orvane::platform {

class View;

struct ToolTip {
  std::string text;
  // The naming view's bounds in window coordinates (y up).
  Rect area;
  friend bool operator==(const ToolTip&, const ToolTip&) = default;
};

// `point` in window coordinates; none where no view names a tip.
std::optional<ToolTip> toolTipAt(View& content, Point point);

}  // namespace orvane::platform
