// The Find menu's commands for a window's focused pane, sent in the form
// that pane understands: a focused preview's own, else the focused
// terminal's binding action. Without a window they do nothing.
#pragma once

#include <string>

namespace orvane {

class TerminalWindow;

void findInFocusedPane(TerminalWindow* window);
void findNextInFocusedPane(TerminalWindow* window, bool forward);
void useSelectionForFind(TerminalWindow* window);
// The focused pane's find bar text, which a search across all panes
// starts with; empty without one.
std::string focusedFindText(TerminalWindow* window);

}  // namespace orvane
