// A canvas menu (items that carry their own actions) shown as the
// desktop's context menu at a point of a view. Each item runs its action
// when chosen; headers and items without an action show disabled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "OrvaneApp/CanvasDividerView.h"

namespace orvane::platform {
class Menu;
struct MenuEntry;
}

namespace orvane {

// The desktop menu's entries: each item's command is its place in the
// tree ("2.0": the first item of the third item's submenu). A level with
// an item on is a set of choices, each showing its check.
std::vector<platform::MenuEntry> canvasMenuEntries(const std::vector<CanvasDividerView::MenuItem>& items);
// Runs the action of the item a command names; false when it names none.
bool runCanvasMenuCommand(const std::vector<CanvasDividerView::MenuItem>& items, const std::string& command);

// The menu shown, which its owner keeps while it is open; none when the
// view is in no window on screen.
std::shared_ptr<platform::Menu> popUpCanvasMenu(const std::vector<CanvasDividerView::MenuItem>& items,
                                                platform::View& view, platform::Point point);

}  // namespace orvane
