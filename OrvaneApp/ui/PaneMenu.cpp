/*
 * Builds the pane section of a context menu in two stages. section() lists the items for a kind of
 * pane and asks a chord lookup for the keys to show; contextItems() turns that list into the menu
 * toolkit's entries, each carrying its action string. chords() makes the lookup from a function
 * that supplies the shortcut settings.
 */
#include "OrvaneApp/ui/PaneMenu.h"

#include "OrvaneApp/settings/model/ShortcutSettings.h"

namespace orvane {
namespace {

using Item = PaneMenu::Item;

Item separator() { return Item{true, "", "", "", "", ""}; }

// The shortcut comes before the tool tip here but after it in Item, so the two strings are easily
// swapped when either order is changed.
Item item(std::string title, std::string action, std::string shortcut = "", std::string toolTip = "") {
  return Item{false, std::move(title), std::move(action), std::move(toolTip), std::move(shortcut), ""};
}

}  // namespace

// Kind::other adds nothing and yields an empty list.
std::vector<Item> PaneMenu::section(Kind kind, bool hasCustomTitle, const Chords& chords) {
  std::vector<Item> items;
  if (kind == Kind::terminal) {
    items.push_back(item("Set Title\u2026", "promptForTitleFromMenu:", "column-title"));
    if (hasCustomTitle) items.push_back(item("Reset Title", "resetTitleFromMenu:", "column-title-reset"));
    items.push_back(item("Set Alias\u2026", "promptForAliasFromMenu:", "terminal-alias"));
    items.push_back(item("Copy Terminal ID", "copyTerminalIDFromMenu:", "",
                         "Copy the ID scripts use for this terminal, the same as its ORVANE_TERMINAL_ID."));
    items.push_back(separator());
    items.push_back(item("Close Terminal", "closeFromMenu:", "terminal-close"));
  } else if (kind == Kind::preview) {
    items.push_back(item("Reload", "reloadPage:", "web-reload"));
    items.push_back(item("Copy URL", "copyURL:"));
    items.push_back(item("Open in Browser", "openInBrowser:"));
    items.push_back(separator());
    items.push_back(item("Set Alias\u2026", "promptForAliasFromMenu:", "terminal-alias"));
    items.push_back(item("Copy Preview ID", "copyPreviewID:", "",
                         "Copy the ID scripts use for this preview, as orvane commands take it."));
    items.push_back(separator());
    items.push_back(item("Close Preview", "closeFromMenu:", "terminal-close"));
  }
  for (auto& entry : items) {
    // Separators and items without a shortcut name are skipped, as is everything when no lookup is
    // given. An unbound action keeps an empty key.
    if (entry.shortcut.empty() || !chords) continue;
    if (auto chord = chords(entry.shortcut)) entry.keyEquivalent = *chord;
  }
  return items;
}

PaneMenu::Chords PaneMenu::chords(std::function<ShortcutSettings()> table) {
  // The lambda owns the table function, so the lookup can outlive this call.
  return [table = std::move(table)](std::string_view action) -> std::optional<std::string> {
    std::optional<ShortcutAction> found = shortcutActionFromRaw(action);
    if (!found) found = shortcutActionNamed(action);
    // An unknown action returns before the table is asked.
    if (!found || !table) return std::nullopt;
    // Held here: the bindings live in the table.
    const ShortcutSettings settings = table();
    for (const ShortcutChord& chord : settings.bindings(*found)) {
      // Chords with the Fn modifier are passed over in favour of the next binding; an action bound
      // only to such chords shows no key.
      if (!chord.has(ShortcutChord::function)) return chord.encoded();
    }
    return std::nullopt;
  };
}

ContextMenu::Items PaneMenu::contextItems(const std::vector<Item>& items,
                                          const std::function<void(const std::string& action)>& perform) {
  ContextMenu::Items out;
  for (const Item& item : items) {
    if (item.separator) {
      // An empty entry is a separator.
      out.push_back({});
      continue;
    }
    // The closure copies both the callback and the action, so the menu may be used after the item
    // list is gone.
    ContextMenu::Item entry{item.title, [perform, action = item.action] {
                              if (perform) perform(action);
                            }};
    ContextMenu::showChord(entry, item.keyEquivalent);
    entry.representedObject = item.action;
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace orvane
