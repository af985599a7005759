// Key matching: whether a key event is a given key with given modifiers,
// whichever way the terminal reported it (the kitty keyboard protocol's
// codepoint and modifiers, the legacy text of a shifted key, or the
// protocol's shifted codepoint).
#pragma once

#include <cstdint>

#include "engine/tui/tui_event.h"

namespace plinket::tui {

// `mods`: the low six modifier bits (shift, alt, ctrl, super, hyper, meta).
// Lock keys never matter.
bool tui_key_matches(const TuiKey& key, char32_t codepoint, uint8_t mods);

}  // namespace plinket::tui
