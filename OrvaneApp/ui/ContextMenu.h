// Menus built in code, whose items carry their own actions (the canvas's,
// the sidebar's and the workspaces' menus), shown as the desktop's context
// menu at a point of a view. Each item becomes an action of the menu's own
// group named after the item's place, so that choosing it runs the very
// closure it was built with.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/ui/CanvasDividerView.h"
#include "platform/appkit/Menu.h"

namespace orvane {

struct ContextMenu {
  using Item = CanvasDividerView::MenuItem;
  using Items = std::vector<Item>;
  // The user's shortcut for an assignable action, as a menu shows it.
  struct Shortcut {
    std::string key;
    uint32_t modifierFlags = 0;
  };
  using Shortcuts = std::function<std::optional<Shortcut>(std::string_view action)>;
  // The shortcut a chord's settings text ("shift+cmd+d") stands for; none
  // for text that is no chord, and for a chord with Fn, which the desktop
  // never reports.
  static std::optional<Shortcut> shortcut(std::string_view chord);
  // The item shows the chord beside its title; no chord shows nothing.
  static void showChord(Item& item, std::string_view chord);

  // The toolkit's entries: an item's command is its place ("3", "8.1").
  static std::vector<platform::MenuEntry> entries(const Items& items);
  // Runs the enabled item a command names; false when none does.
  static bool perform(const Items& items, std::string_view command);
  // Shows the items at a point of the view's bounds; the menu returned
  // must be kept until it closes. Null when the view is on no screen or
  // there is nothing to show. `closed` runs once the menu has closed, and
  // at once when nothing shows.
  static std::shared_ptr<platform::Menu> popUp(Items items, platform::View& view, platform::Point point,
                                               std::function<void()> closed = {});
};

}  // namespace orvane
