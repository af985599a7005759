// The pane section of context menus: the items a terminal or a preview
// offers wherever it is right-clicked (the pane itself, its sidebar row,
// the canvas navigator, a preview's menu). Built afresh each time a menu
// opens, so the items follow the pane's title and the shortcut settings.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/ui/ContextMenu.h"

namespace orvane {

class ShortcutSettings;

struct PaneMenu {
  struct Item {
    bool separator = false;
    std::string title;
    std::string action;  // the selector on the pane view
    std::string toolTip;
    std::string shortcut;       // the shortcut action whose chord it shows, if any
    std::string keyEquivalent;  // shown only; the item does not own the shortcut
    friend bool operator==(const Item&, const Item&) = default;
  };

  enum class Kind { terminal, preview, other };
  // The first chord bound to a shortcut action, without the Fn modifier.
  using Chords = std::function<std::optional<std::string>(std::string_view action)>;
  // The chords of the table `table` gives each time it is asked, so that
  // a menu shows the bindings of the moment; actions by their raw value
  // ("terminal-close") or their case name ("closeTerminal").
  static Chords chords(std::function<ShortcutSettings()> table);
  // The items as a context menu's, each running `perform` with its action.
  static ContextMenu::Items contextItems(const std::vector<Item>& items,
                                         const std::function<void(const std::string& action)>& perform);

  static std::vector<Item> section(Kind kind, bool hasCustomTitle, const Chords& chords);
  static void add(const std::vector<Item>& items, std::vector<Item>& menu) {
    menu.insert(menu.end(), items.begin(), items.end());
  }
};

}  // namespace orvane
