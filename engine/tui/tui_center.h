// A widget that draws its child in the middle of the space it is given.
#pragma once

#include "engine/base/error.h"
#include "engine/tui/tui_widget.h"

namespace plinket::tui {

struct TuiCenter {
  TuiWidget child;
};

TuiWidget tui_center_widget(TuiCenter& center);
Result<TuiSurface> tui_center_draw(void* center, const TuiDrawContext& context);

}  // namespace plinket::tui
