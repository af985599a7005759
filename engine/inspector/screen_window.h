// The contents of a screen window ("Screen: primary" or "Screen:
// alternate"): its Info part with the cursor, keyboard protocol,
// semantic-prompt, kitty graphics and page-list memory state, its Cell
// part and its PageList part. Without docking, the parts are tabs of one
// tab bar.
#pragma once

#include "engine/inspector/inspector.h"
#include "engine/terminal/terminal.h"

namespace plinket::inspector {

struct ScreenWindowInputs {
  terminal::Screen& screen;
  const terminal::Palette& palette;
  terminal::ScreenKey key;
  terminal::ScreenKey active;
  bool modify_other_keys = false;
  bool visible = false;
};

void screen_window_contents(const ScreenWindowInputs& inputs, CellInspectorState& cell);

void screen_info(const ScreenWindowInputs& inputs);

}  // namespace plinket::inspector
