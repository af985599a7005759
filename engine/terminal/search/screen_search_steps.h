// The steps the screen search's operations share: the size check, the
// collection of active matches, and making and dropping the history search
// and the selection.
#pragma once

#include "engine/terminal/search/screen_search.h"

namespace plinket::terminal {

struct PageNode;

// Replaces the search with a new one for the same needle when the screen's
// size changed; whether it did. OutOfMemory keeps the old search.
Result<bool> screen_search_check_size(ScreenSearch& search);

// The reload without the size check.
Result<void> screen_search_reload_body(ScreenSearch& search);

// Takes every match of the active window into the active results and
// leaves the state at history. OutOfMemory drops that match.
Result<void> screen_search_drain_active(ScreenSearch& search);

// A history search that begins with `top_active`. OutOfMemory.
Result<void> screen_search_begin_history(ScreenSearch& search, PageNode* top_active);

// Drops the history search and its results.
void screen_search_drop_history(ScreenSearch& search);

// Drops the selection, untracking its pins.
void screen_search_drop_selection(ScreenSearch& search);

bool screen_search_selection_is_history(const ScreenSearch& search);

}  // namespace plinket::terminal
