// The canvas's commands of the main menu and the shortcut table: the
// overview, panning by dragging and by swiping, moving and pinning the
// focused column, fitting columns, and the navigation bar; and the rules
// that enable and title their items. They act on a window's active
// canvas; a window without one has none of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/plinket.h"

namespace orvane {

class DelegatePane;
class TerminalCanvasView;
class TerminalWindow;

// Runs the selector's command on the window's active canvas; false for a
// selector that is none of them (true, doing nothing, without a canvas).
bool performCanvasCommand(std::string_view selector, TerminalWindow* window);
// The rule of the selector's item given the key window's active canvas,
// its title and check mark updated; none for another selector.
std::optional<bool> canvasCommandRule(std::string_view selector, std::string& title, bool& checked,
                                      const TerminalCanvasView* canvas);

// Focuses the pane beside `pane` in the direction, within its window (and
// across its canvases when `cycle`), and updates what the window shows.
void focusAdjacentPane(DelegatePane& pane, plinket_action_goto_split_e direction, bool cycle);
// The window's active canvas's focused column, wider by `by` points
// (narrower when negative) within the canvas's limits.
void resizeFocusedColumn(TerminalWindow* window, double by);
// The splits of the window's active canvas made equal.
void equalizeSplits(TerminalWindow* window);

}  // namespace orvane
