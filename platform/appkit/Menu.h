// Menus as GTK shows them. The application's menu data (titles, commands,
// key equivalents, check marks, submenus) becomes a GMenuModel whose items
// name actions in the application's own action group
// (Application::actions(), never exported on the session bus); titles are
// plain text (an underscore shows as one, never as a mnemonic); each
// item's key equivalent shows beside it and, once installed, runs it from
// every window. A menu also pops up as a context menu at a point of a
// view.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/Geometry.h"

typedef struct _GMenuModel GMenuModel;
typedef struct _GMenu GMenu;

namespace orvane::platform {

class View;

struct MenuEntry {
  enum class Kind : uint8_t { item, separator };
  Kind kind = Kind::item;
  std::string title;
  // What the handler is given; empty: an item without an action, shown
  // disabled (or a submenu's title).
  std::string command;
  // The key equivalent as menu data writes it: the character ("c"; an
  // upper-case letter adds Shift), or AppKit's function-key characters
  // for arrows, function and editing keys; empty: none.
  std::string key;
  uint32_t modifierFlags = 0;  // Event.h's kModifier... bits
  bool enabled = true;
  // None: no check mark; a value: the item can show one.
  std::optional<bool> checked;
  std::vector<MenuEntry> submenu;
};

class Menu {
 public:
  using Handler = std::function<void(const std::string& command)>;

  // Puts one action per command into the application's action group; a
  // later menu with the same command takes it over.
  Menu(const std::vector<MenuEntry>& entries, Handler handler);
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  GMenuModel* model() const;

  // Every item of the command.
  void setEnabled(const std::string& command, bool enabled);
  void setChecked(const std::string& command, bool checked);

  // Makes the items' key equivalents the application's shortcuts, in
  // place of an earlier menu's: a window runs them before its views see
  // the key, as the desktop's applications do.
  void installAccelerators() const;

  // Shows the menu as a context menu at a point of the view's bounds;
  // false when the view is in no window on screen.
  bool popUp(View& view, Point point) const;

  // The action's name in the group: the command with every character an
  // action name cannot hold written as "-" and two hex digits.
  static std::string actionName(std::string_view command);
  // GTK's accelerator for a key equivalent; none for a key GTK cannot
  // name.
  static std::optional<std::string> accelerator(std::string_view key, uint32_t modifierFlags);
  // The label GTK shows the title as.
  static std::string label(std::string_view title);

 private:
  void addActions(const std::vector<MenuEntry>& entries);
  void addAction(const std::string& command, bool enabled, std::optional<bool> checked);
  GMenu* build(const std::vector<MenuEntry>& entries) const;
  void collectAccelerators(const std::vector<MenuEntry>& entries,
                           std::vector<std::pair<std::string, std::string>>& out) const;

  GMenu* model_;
  std::vector<MenuEntry> entries_;
  std::vector<std::string> commands_;
  // Shared with the actions, which may outlive the menu in the group.
  std::shared_ptr<Handler> handler_;
};

}  // namespace orvane::platform
