// The UI key of each of the engine's physical keys, by meaning: the
// numpad's arrows and page keys reach the UI as the plain ones, the numpad's
// begin key as Tab; keys the UI has no name for map to none.
#pragma once

#include <optional>

#include "engine/input/key.h"
#include "pkg/dcimgui/dcimgui.h"

namespace plinket::inspector {

std::optional<dcimgui::Key> inspector_ui_key(input::Key key);

}  // namespace plinket::inspector
