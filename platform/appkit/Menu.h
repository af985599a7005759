// Menus as GTK shows them. The application's menu data (titles, commands,
// key equivalents, check marks, submenus) becomes a GMenuModel whose items
// name actions in an action group: the application's own
// (Application::actions(), never exported on the session bus) for the main
// menu, or one of the menu's own for a context menu, so that the two never
// take each other's commands. Titles are plain text (an underscore shows as
// one, never as a mnemonic); each item's key equivalent shows beside it,
// and the main menu's run from every window once their views have passed
// on the key, as AppKit's do. The owner sets the items' states each time a
// menu opens or a key equivalent is about to run. A menu also pops up as a
// context menu at a point of a view.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/Event.h"
#include "platform/appkit/Geometry.h"

typedef struct _GMenuModel GMenuModel;
typedef struct _GMenu GMenu;
typedef struct _GSimpleActionGroup GSimpleActionGroup;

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
  // Sets the items' states (enabled, checked, title) before they are seen.
  using Update = std::function<void(Menu&)>;
  // Where the actions live: the application's group, reached from every
  // window (the main menu), or the menu's own, reached from its pop-up only.
  enum class Actions : uint8_t { application, own };

  // One action per command; in the application's group a later menu with
  // the same command takes it over.
  Menu(const std::vector<MenuEntry>& entries, Handler handler, Actions actions = Actions::application);
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  GMenuModel* model() const;

  // Every item of the command.
  void setEnabled(const std::string& command, bool enabled);
  bool isEnabled(const std::string& command) const;
  void setChecked(const std::string& command, bool checked);
  void setTitle(const std::string& command, const std::string& title);

  void setUpdate(Update update) { update_ = std::move(update); }
  // The menu, or one of its submenus, is about to be shown.
  void willOpen();

  // Runs the enabled item whose key equivalent the key-down is: the key's
  // character (unshifted, or shifted where the item's key is the shifted
  // one) and exactly its modifiers. False, and nothing runs, when no item
  // has that key equivalent or its item is disabled.
  bool performKeyEquivalent(const KeyEvent& event);
  // Whether an item, enabled or not, has the key-down as its key
  // equivalent.
  bool hasKeyEquivalent(const KeyEvent& event) const;

  // Shows the menu as a context menu at a point of the view's bounds;
  // false when the view is in no window on screen. `closed` runs once the
  // menu has closed, or once it is gone should it never have shown; not
  // when this answers false.
  bool popUp(View& view, Point point, std::function<void()> closed = {}) const;
  // Takes down every pop-up of this menu still shown or about to show, as
  // when what it was opened on goes.
  void close() const;

  // The action's name in the group: the command with every character an
  // action name cannot hold written as "-" and two hex digits.
  static std::string actionName(std::string_view command);
  // The prefix its items name their actions with: "app" or "menu".
  std::string_view actionPrefix() const;
  // GTK's accelerator for a key equivalent; none for a key GTK cannot
  // name.
  static std::optional<std::string> accelerator(std::string_view key, uint32_t modifierFlags);
  // The label GTK shows the title as.
  static std::string label(std::string_view title);

 private:
  // Where an item sits in the model, so that it can be retitled.
  struct Place {
    GMenu* menu;
    int index;
    std::string command;
  };

  GSimpleActionGroup* group() const;
  void addActions(const std::vector<MenuEntry>& entries);
  void addAction(const std::string& command, bool enabled, std::optional<bool> checked);
  GMenu* build(const std::vector<MenuEntry>& entries);
  const MenuEntry* keyEquivalentOf(const std::vector<MenuEntry>& entries, uint32_t modifiers,
                                   const std::vector<unsigned>& typed) const;

  Actions actions_;
  GSimpleActionGroup* ownGroup_ = nullptr;
  GMenu* model_ = nullptr;
  std::vector<MenuEntry> entries_;
  std::vector<std::string> commands_;
  std::vector<Place> places_;
  Update update_;
  // Shared with the actions, which may outlive the menu in the group.
  std::shared_ptr<Handler> handler_;
  // The pop-ups shown, each a GWeakRef: a pop-up goes once it has closed.
  mutable std::vector<std::shared_ptr<void>> popovers_;
};

}  // namespace orvane::platform
