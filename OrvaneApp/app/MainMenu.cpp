/*
 * Turns a fixed table of rows into the tree of menu items, then keeps the tree's key equivalents
 * in step with the shortcut table. mainMenuBuild() runs each row of layout() through build(),
 * which converts the table's Command chords for this desktop. Items of assignable commands come
 * out of that without a key, so mainMenuApplyShortcuts() has to run before they show one. It can
 * run again after a change of shortcuts, because it overwrites what it set before. No state is
 * kept here between calls: the caller owns the tree, and mainMenuFind() returns a pointer into it.
 */
#include "OrvaneApp/app/MainMenu.h"

#include <cctype>
#include <charconv>
#include <initializer_list>

#include "OrvaneApp/settings/model/TerminalLauncher.h"

namespace orvane {

namespace {

// One row of the menu tables: a fixed item, the assignable item of a
// command (by name), a submenu of commands, or a separator.
struct Row {
  enum class Kind { fixed, action, separator, services, speech, nested } kind;
  // The views don't own their text. The table passes string literals, which live as long as the
  // program; a row made from a temporary string would dangle.
  std::string_view title;
  std::string_view selector;  // a fixed item's, or the command's name
  std::string_view key;
  uint32_t modifiers;
  // A nested submenu's; "" is a separator. Owned: a braced list's array
  // would end with the expression that built the row.
  std::vector<std::string_view> actions;
};

constexpr uint32_t kCmd = kMenuCommand;

// The modifiers are the design's, written with Command; build() passes them through
// desktopModifiers().
Row fixed(std::string_view title, std::string_view selector, std::string_view key = "", uint32_t mods = 0) {
  return {Row::Kind::fixed, title, selector, key, mods, {}};
}
Row cmd(std::string_view title, std::string_view selector, std::string_view key) {
  return fixed(title, selector, key, kCmd);
}
// The command's name travels in the selector field, and build() looks up the real title and
// selector by it.
Row action(std::string_view name) { return {Row::Kind::action, {}, name, {}, 0, {}}; }
Row separator() { return {Row::Kind::separator, {}, {}, {}, 0, {}}; }
Row nested(std::string_view title, std::initializer_list<std::string_view> actions) {
  return {Row::Kind::nested, title, {}, {}, 0, std::vector<std::string_view>(actions)};
}

struct Menu {
  std::string_view title;
  std::vector<Row> rows;
};

// The order here is the order shown. Command names go to MenuShortcuts unchecked, so each must be
// one it knows. build() compares the submenu titles "Focus" and "Column", so a new title here
// needs the same change there.
std::vector<Menu> layout() {
  return {
      {"Orvane",
       {fixed("About Orvane", "showAbout:"), fixed("Check for Updates\u2026", "checkForUpdates:"), separator(),
        cmd("Settings\u2026", "showSettings:", ","), action("secureInput"), separator(),
        {Row::Kind::services, "Services", {}, {}, 0, {}}, separator(), cmd("Hide Orvane", "hide:", "h"),
        fixed("Hide Others", "hideOtherApplications:", "h", kMenuCommand | kMenuOption),
        fixed("Show All", "unhideAllApplications:"), separator(), cmd("Quit Orvane", "terminate:", "q")}},
      {"File",
       {cmd("New Window", "newWindow:", "n"), cmd("Close Window", "closeTerminalWindow:", "W"), separator(),
        nested("Save or Open Output", {"saveAllOutput", "saveVisibleOutput", "saveOutputSelection", "",
                                       "openAllOutput", "openVisibleOutput", "openOutputSelection"}),
        action("exportImage"), action("quickLook")}},
      {"Edit",
       {action("undoClose"), separator(), cmd("Copy", "copy:", "c"), cmd("Paste", "paste:", "v"),
        cmd("Select All", "selectAll:", "a"), separator(), action("viewAsTable"), separator(),
        nested("Find", {"find", "findAll", "findNext", "findPrevious", "selectionFind"}),
        {Row::Kind::speech, "Speech", {}, {}, 0, {}}}},
      {"View",
       {fixed("Go to\u2026", "showGoTo:"), fixed("Command Palette\u2026", "showCommandPalette:"),
        fixed("Terminal Inspector", "showTerminalInspector:"), separator(),
        cmd("Increase Font Size", "increaseFont:", "+"), cmd("Decrease Font Size", "decreaseFont:", "-"),
        cmd("Reset Font Size", "resetFont:", "0"), separator(), action("sidebar"), action("navigation"),
        action("activity"), action("nextAttention"), action("overview"), action("fitWindow"),
        fixed("Pan by Dragging", "canvasPan:"), fixed("Swipe to Pan", "canvasSwipes:"),
        // The toolkit adds no full-screen item of its own, so the menu
        // carries the one the full-screen command maps to.
        fixed("Enter Full Screen", "toggleFullScreen:")}},
      {"Terminal",
       {action("newColumnRight"), action("newColumnLeft"), action("splitDown"), action("newPreview"),
        action("newPreviewBelow"),
        nested("Launchers", {"launcher1", "launcher2", "launcher3", "launcher4", "launcher5", "launcher6",
                             "launcher7", "launcher8", "launcher9", "launcher10"}),
        separator(), action("renameTerminal"), action("resetTerminalTitle"), action("setAlias"),
        action("closeTerminal"), separator(),
        nested("Focus", {"previousTerminal", "nextTerminal", "", "focusUp", "focusDown", "focusLeft", "focusRight"}),
        action("resizeUp"), action("resizeDown"), action("equalize"), separator(), action("previousPrompt"),
        action("nextPrompt"), action("scrollBottom"), separator(), action("reloadPreview"), separator(),
        nested("Column", {"moveColumnLeft", "moveColumnRight", "", "togglePinColumn", "", "resizeColumnLeft",
                          "resizeColumnRight", "", "fitColumn", "fitColumnDefault", "fitColumnText",
                          "fitAllColumns"})}},
      {"Workspace",
       {action("newWorkspace"), action("closeWorkspace"), action("renameWorkspace"), separator(),
        action("previousWorkspace"), action("nextWorkspace"), separator(), action("collapseAllWorkspaces"),
        action("expandAllWorkspaces")}},
      {"Window",
       {cmd("Minimize", "performMiniaturize:", "m"), fixed("Maximize", "performZoom:"), separator(),
        action("nameWindow"), separator(), fixed("Bring All to Front", "arrangeInFront:")}},
      {"Help",
       {cmd("Orvane Help", "showOrvaneHelp:", "?"), fixed("Changelog\u2026", "showChangelog:"),
        fixed("Welcome to Orvane", "showWelcome:"), separator(), action("agentSetup"), separator(),
        fixed("Send Feedback\u2026", "sendFeedback:")}},
  };
}

// The design's Command chords as this desktop takes them: Command is
// Ctrl+Shift, and with Shift (an upper-case key) or Option Ctrl+Shift+Alt.
uint32_t desktopModifiers(std::string_view key, uint32_t modifiers) {
  if ((modifiers & kMenuCommand) == 0) return modifiers;
  // Only a single ASCII capital implies Shift. "W" does, while "+" and "?" don't and so get no
  // Alt.
  const bool upper = key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z';
  // Shift is already part of what stands for Command, so a chord that had Shift itself needs Alt
  // to stay distinct. Command+H (8) becomes Control and Shift (3); Command+Option+H (12) becomes
  // 7. Command+Shift+H would also become 7, so one key can't carry both.
  uint32_t out = (modifiers & ~kMenuCommand) | kMenuControl | kMenuShift;
  if (upper || (modifiers & (kMenuShift | kMenuOption)) != 0) out |= kMenuOption;
  return out;
}

MenuItem separatorItem() {
  MenuItem item;
  item.kind = MenuItem::Kind::separator;
  return item;
}

// The key is left empty here and filled in by applyTo().
MenuItem actionItem(std::string_view name, const MenuShortcuts& shortcuts) {
  MenuItem item;
  item.title = shortcuts.title(name);
  item.selector = shortcuts.selector(name);
  return item;
}

// `part` must not be empty, since an empty match would be found at the same place forever. After
// an erase the search resumes at the same position, where the following text has moved up.
void removeAll(std::string& text, std::string_view part, bool wordEnd = false) {
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
    const size_t end = at + part.size();
    // The cast matters for titles with non-ASCII bytes: std::isalpha is undefined for negative
    // values.
    const bool endsWord = end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end]));
    if (wordEnd && !endsWord) {
      // Stepping past the kept match is what lets the loop end.
      at = end;
      continue;
    }
    text.erase(at, part.size());
  }
}

MenuItem build(const Row& row, const MenuShortcuts& shortcuts) {
  switch (row.kind) {
    case Row::Kind::separator:
      return separatorItem();
    case Row::Kind::action:
      return actionItem(row.selector, shortcuts);
    case Row::Kind::services: {
      MenuItem item;
      // The submenu stays empty; hasSubmenu() answers true for this kind all the same.
      item.kind = MenuItem::Kind::services;
      item.title = std::string(row.title);
      return item;
    }
    case Row::Kind::speech: {
      MenuItem item;
      item.kind = MenuItem::Kind::speech;
      item.title = "Speech";
      // These values are positional, in MenuItem's field order, so a field added in the middle of
      // that struct shifts them.
      item.submenu = {MenuItem{MenuItem::Kind::item, "Start Speaking", "startSpeaking:", "", 0, true, false, {}},
                      MenuItem{MenuItem::Kind::item, "Stop Speaking", "stopSpeaking:", "", 0, true, false, {}}};
      return item;
    }
    case Row::Kind::nested: {
      MenuItem item;
      item.title = std::string(row.title);
      for (std::string_view name : row.actions) {
        if (name.empty()) {
          item.submenu.push_back(separatorItem());
          continue;
        }
        MenuItem child = actionItem(name, shortcuts);
        if (row.title == "Focus") child.title = mainMenuFocusTitle(child.title);
        if (row.title == "Column") child.title = mainMenuColumnTitle(child.title);
        item.submenu.push_back(std::move(child));
      }
      return item;
    }
    case Row::Kind::fixed:
      break;
  }
  return MenuItem{MenuItem::Kind::item, std::string(row.title), std::string(row.selector), std::string(row.key),
                  desktopModifiers(row.key, row.modifiers), true, false, {}};
}

void applyTo(MenuItem& item, const MenuShortcuts& shortcuts, const std::function<std::string(int)>& launcherTitle) {
  // Separators and submenu parents have no selector and are passed over, but the recursion below
  // still reaches their children.
  if (!item.selector.empty()) {
    // A selector that belongs to no command leaves the item alone, so such fixed rows keep the
    // chord build() gave them.
    if (std::optional<std::string> action = shortcuts.actionForSelector(item.selector)) {
      if (auto index = shortcuts.launcherIndex(*action)) item.title = launcherTitle(*index);
      // The list is held in a local because `chosen` points into it.
      const std::vector<MenuChord> chords = shortcuts.bindings(*action);
      const bool fullScreen = item.selector == "toggleFullScreen:";
      const MenuChord* chosen = nullptr;
      for (const MenuChord& chord : chords) {
        // With the chords Function+F and then Control+Command+F, an ordinary item takes the second
        // and the full-screen item the first. The chord's modifiers are used as they are, without
        // desktopModifiers().
        if (fullScreen || (chord.modifiers & kMenuFunction) == 0) {
          chosen = &chord;
          break;
        }
      }
      // Clearing matters on a repeated run: otherwise a chord the user removed would stay on the
      // item.
      item.key = chosen ? chosen->menuKey : "";
      item.modifiers = chosen ? chosen->modifiers : 0;
    }
  }
  for (MenuItem& child : item.submenu) applyTo(child, shortcuts, launcherTitle);
}

}  // namespace

// "Focus Left Pane" becomes "Left Pane" and then "Left"; the last step handles a title with the
// word in front, such as "Pane Left".
std::string mainMenuFocusTitle(std::string title) {
  removeAll(title, "Focus ");
  removeAll(title, " Pane");
  removeAll(title, "Pane ");
  return title;
}

std::string mainMenuColumnTitle(std::string title) {
  // The longer phrase has to go first. If "Column " were removed before it, "Make Column Wider"
  // would end as "Make Wider" instead of "Wider".
  removeAll(title, "Make Column ");
  removeAll(title, "Column ");
  // The word-end rule shortens "Fit Column" to "Fit" but leaves "Fit All Columns" whole.
  removeAll(title, " Column", true);
  return title;
}

std::vector<MenuItem> mainMenuBuild(const MenuShortcuts& shortcuts) {
  std::vector<MenuItem> menu;
  for (const Menu& m : layout()) {
    MenuItem top;
    // Titles are copied into owned strings, so the tree doesn't depend on the table, which is gone
    // after the loop.
    top.title = std::string(m.title);
    for (const Row& row : m.rows) top.submenu.push_back(build(row, shortcuts));
    menu.push_back(std::move(top));
  }
  return menu;
}

void mainMenuApplyShortcuts(std::vector<MenuItem>& menu, const MenuShortcuts& shortcuts,
                            const std::function<std::string(int)>& launcherTitle) {
  // An empty `launcherTitle` would throw std::bad_function_call at the first launcher item.
  for (MenuItem& item : menu) applyTo(item, shortcuts, launcherTitle);
}

// The pointer is valid only while the vectors that hold the item are unchanged. An empty selector
// matches the first item without an action, which in a built menu is the first top-level one.
MenuItem* mainMenuFind(std::vector<MenuItem>& menu, std::string_view selector) {
  for (MenuItem& item : menu) {
    if (item.selector == selector) return &item;
    if (MenuItem* found = mainMenuFind(item.submenu, selector)) return found;
  }
  return nullptr;
}

std::optional<int> mainMenuLauncherSlot(std::string_view selector) {
  constexpr std::string_view prefix = "launchSlot";
  if (!selector.starts_with(prefix) || !selector.ends_with(':')) return std::nullopt;
  // The prefix doesn't end in a colon, so the two tests above can't overlap and the length can't
  // go below zero. "launchSlot:" gives empty digits, which the parse rejects.
  const std::string_view digits = selector.substr(prefix.size(), selector.size() - prefix.size() - 1);
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // std::from_chars stops at the first non-digit, so the end test turns away "1x". The
  // leading-zero test keeps "01" from being a second name for slot "1", and a minus sign parses
  // but fails the range.
  if (error != std::errc() || end != digits.data() + digits.size() || digits.starts_with('0') || number < 1 ||
      number > static_cast<int>(TerminalLauncher::slotCount))
    return std::nullopt;
  // Selectors count from 1 and slots from 0: "launchSlot10:" gives 9.
  return number - 1;
}

}  // namespace orvane
