/*
 * Checks the main menu in two layers. The first tests build the item tree with mainMenuBuild from
 * a small in-memory shortcut model, put keys on it with mainMenuApplyShortcuts and look items up
 * by selector. The later ones drive the application delegate over a real terminal window:
 * validateMenuItem sets an item's title, enabled and checked state, while performShortcut and
 * performAction run commands. Validation depends on the key window, its focused pane and its
 * workspaces, so those tests change one of these between two calls and compare the answers.
 */
#include "OrvaneApp/app/MainMenu.h"

#include <gtest/gtest.h>

#include <map>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "platform/appkit/SecureKeyboardEntry.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using namespace testing;

// A shortcut model with a handful of commands: titles as the settings code
// gives them, selectors, and chords the test sets.
class Shortcuts : public MenuShortcuts {
 public:
  struct Command {
    std::string title, selector;
    std::vector<MenuChord> chords;
  };
  // The transparent comparator lets find() look up a string_view without building a string. The
  // map iterates by name, which decides between equal chords: Function+F is bound to both "find"
  // and "fullScreen", and actionForChord meets "find" first. Commands left out of the map are
  // still usable through the fallbacks of title() and selector().
  std::map<std::string, Command, std::less<>> commands = {
      {"newWindow", {"New Window", "newWindow:", {{"n", kMenuCommand}}}},
      {"fullScreen", {"Enter Full Screen", "toggleFullScreen:", {{"f", kMenuFunction}}}},
      {"previousWorkspace",
       {"Previous Workspace", "previousWorkspace:", {{"[", kMenuCommand | kMenuShift}, {"\t", kMenuControl | kMenuShift}}}},
      {"previousTerminal", {"Focus Previous Pane", "previousPane:", {{"[", kMenuCommand}}}},
      {"focusUp", {"Focus Pane Above", "focusTerminalUp:", {}}},
      {"moveColumnLeft", {"Move Column Left", "moveCanvasLeft:", {}}},
      {"resizeColumnLeft", {"Make Column Narrower", "narrowColumn:", {}}},
      {"fitColumnDefault", {"Fit Column to Default Width", "fitColumnToDefaultWidth:", {}}},
      {"fitAllColumns", {"Fit All Columns in Viewport", "fitAllColumnsToViewport:", {}}},
      {"launcher3", {"Launcher 3", "runLauncher3:", {}}},
      {"closeTerminal", {"Close Pane", "closeFocusedTerminal:", {{"w", kMenuCommand}}}},
      {"focusDown", {"Focus Pane Below", "focusTerminalDown:", {{"j", kMenuCommand}}}},
      {"find", {"Find…", "findInTerminal:", {{"f", kMenuFunction}, {"f", kMenuCommand}}}},
  };
  // A reverse lookup by linear search. The result is nullopt for a selector the table does not
  // hold, such as "copy:", which belongs to a fixed menu item.
  std::optional<std::string> actionForSelector(std::string_view selector) const override {
    for (const auto& [name, c] : commands) {
      if (c.selector == selector) return name;
    }
    return std::nullopt;
  }
  // An unlisted action is titled by its own name, which is why the expected menus below contain
  // raw names such as "nextTerminal" and "secureInput".
  std::string title(std::string_view a) const override { return find(a) ? find(a)->title : std::string(a); }
  // For an unlisted action the selector is the name with a colon, so "focusLeft" gives
  // "focusLeft:".
  std::string selector(std::string_view a) const override {
    return find(a) ? find(a)->selector : std::string(a) + ":";
  }
  std::vector<MenuChord> bindings(std::string_view a) const override {
    return find(a) ? find(a)->chords : std::vector<MenuChord>{};
  }
  std::optional<int> launcherIndex(std::string_view a) const override {
    // Names count from one and indexes from zero: "launcher3" leaves "3" after the eight letters
    // of the prefix, which gives 2. A number has to follow the prefix, since std::stoi throws
    // without one.
    if (a.starts_with("launcher")) return std::stoi(std::string(a.substr(8))) - 1;
    return std::nullopt;
  }
  std::optional<std::string> actionForChord(const MenuChord& chord) const override {
    for (const auto& [name, c] : commands) {
      for (const MenuChord& bound : c.chords) {
        if (bound == chord) return name;
      }
    }
    return std::nullopt;
  }

 private:
  // The pointer leads into the map, so it holds until that entry is erased. Null means the action
  // is not listed, and the callers then use their fallback.
  const Command* find(std::string_view a) const {
    auto it = commands.find(a);
    return it == commands.end() ? nullptr : &it->second;
  }
};

std::vector<std::string> titles(const std::vector<MenuItem>& items) {
  std::vector<std::string> out;
  // Separators become "-", so one comparison of lists checks the grouping of a menu as well as its
  // order.
  for (const MenuItem& item : items) out.push_back(item.kind == MenuItem::Kind::separator ? "-" : item.title);
  return out;
}

// A missing title is reported as a non-fatal failure and the test goes on with an empty item. That
// item is static because the function returns a reference, which must outlive the call.
const MenuItem& submenu(const std::vector<MenuItem>& items, std::string_view title) {
  for (const MenuItem& item : items) {
    if (item.title == title) return item;
  }
  static const MenuItem none;
  ADD_FAILURE() << "no submenu " << title;
  return none;
}

TEST(MainMenu, TheMenusAndTheApplicationMenuInOrder) {
  Shortcuts s;
  const auto menu = mainMenuBuild(s);
  EXPECT_EQ(titles(menu),
            (std::vector<std::string>{"Orvane", "File", "Edit", "View", "Terminal", "Workspace", "Window", "Help"}));
  EXPECT_EQ(titles(menu[0].submenu),
            (std::vector<std::string>{"About Orvane", "Check for Updates\u2026", "-", "Settings\u2026", "secureInput",
                                      "-", "Services", "-", "Hide Orvane", "Hide Others", "Show All", "-",
                                      "Quit Orvane"}));
  // Indexes into the submenu count the separators too: with those at 2, 5 and 7, Hide Others is
  // item 9, and after the one at 11 Quit is item 12.
  const MenuItem& hideOthers = menu[0].submenu[9];
  EXPECT_EQ(hideOthers.key, "h");
  // The design's Command and Option, as the desktop takes them.
  EXPECT_EQ(hideOthers.modifiers, kMenuControl | kMenuShift | kMenuOption);
  EXPECT_EQ(menu[0].submenu[12].modifiers, kMenuControl | kMenuShift);
  EXPECT_EQ(menu[0].submenu[12].selector, "terminate:");
}

TEST(MainMenu, FocusAndColumnItemsDropTheirSubmenusWord) {
  Shortcuts s;
  const auto menu = mainMenuBuild(s);
  const MenuItem& terminal = submenu(menu, "Terminal");
  // "Focus Previous Pane" shrinks to "Previous" and "Focus Pane Above" to "Above", as the
  // submenu's own title already says the rest. Actions the model does not list come through as
  // plain names.
  EXPECT_EQ(titles(submenu(terminal.submenu, "Focus").submenu),
            (std::vector<std::string>{"Previous", "nextTerminal", "-", "Above", "Below", "focusLeft", "focusRight"}));
  // "Move Column Left" becomes "Move Left" and "Make Column Narrower" becomes "Narrower", but the
  // plural in "Fit All Columns in Viewport" stays.
  EXPECT_EQ(titles(submenu(terminal.submenu, "Column").submenu),
            (std::vector<std::string>{"Move Left", "moveColumnRight", "-", "togglePinColumn", "-", "Narrower",
                                      "resizeColumnRight", "-", "fitColumn", "Fit to Default Width", "fitColumnText",
                                      "Fit All Columns in Viewport"}));
  EXPECT_EQ(mainMenuColumnTitle("Pin Column"), "Pin");
  // Just the whole word is dropped; a longer word that begins with it is kept.
  EXPECT_EQ(mainMenuColumnTitle("Unpin Columnar"), "Unpin Columnar");
}

TEST(MainMenu, KeysComeFromTheShortcutTableSkippingFunctionChords) {
  Shortcuts s;
  auto menu = mainMenuBuild(s);
  // The callback names a launcher from its zero-based slot: runLauncher3: arrives as 2 and is
  // titled "Slot 3".
  mainMenuApplyShortcuts(menu, s, [](int i) { return "Slot " + std::to_string(i + 1); });
  // Find lists Function+F before Command+F and has to show the second. Full screen has the
  // Function chord alone, and its item shows that one.
  struct Case {
    const char* selector;
    MenuChord shown;
  } cases[] = {
      {"newWindow:", {"n", kMenuCommand}},
      {"previousWorkspace:", {"[", kMenuCommand | kMenuShift}},
      {"findInTerminal:", {"f", kMenuCommand}},
      {"toggleFullScreen:", {"f", kMenuFunction}},
      {"copy:", {"c", kMenuControl | kMenuShift}},  // fixed, not in the table
  };
  for (const Case& c : cases) {
    MenuItem* item = mainMenuFind(menu, c.selector);
    ASSERT_NE(item, nullptr) << c.selector;
    EXPECT_EQ((MenuChord{item->key, item->modifiers}), c.shown) << c.selector;
  }
  EXPECT_EQ(mainMenuFind(menu, "runLauncher3:")->title, "Slot 3");

  s.commands["newWindow"].chords.clear();  // the user's override: no chords
  // Applying to a menu that already has keys must also clear them. Otherwise New Window would go
  // on showing Command+N after its chords were taken away.
  mainMenuApplyShortcuts(menu, s, [](int) { return std::string(); });
  EXPECT_EQ(mainMenuFind(menu, "newWindow:")->key, "");
  EXPECT_EQ(mainMenuFind(menu, "newWindow:")->modifiers, 0u);
}

// The delegate's menu: validation and dispatch over a real key window
// whose canvas holds terminal t, which has the focus.
struct MenuDesk : RealDesk {
  std::shared_ptr<Shortcuts> shortcuts = std::make_shared<Shortcuts>();
  // The canvas is read from this window and the terminal from that canvas. Members are initialised
  // in the order they are declared, so these three have to stay in this order.
  std::shared_ptr<TerminalWindow> w = window();
  std::shared_ptr<TerminalCanvasView> canvas = w->activeCanvasView();
  std::shared_ptr<TerminalView> t = canvas->terminalFaces().at(0);

  MenuDesk() {
    delegate->setShortcuts(shortcuts);
    // The test application reports `key` as its key terminal window. Setting it to null later
    // stands for a desktop where no terminal window is key.
    application->key = w;
  }
  // Validates a fresh item on each call, so no state carries over from an earlier one. The title
  // starts as "Close Pane"; reading that back means validation left it alone. The return value is
  // dropped because the tests look at the fields of the item.
  MenuItem validated(std::string selector) {
    MenuItem item;
    item.title = "Close Pane";
    item.selector = std::move(selector);
    delegate->validateMenuItem(item);
    return item;
  }
};

TEST(MainMenuValidation, CloseIsTitledAfterTheFocusedPaneAndEnabledForAnyKeyWindow) {
  MenuDesk d;
  EXPECT_EQ(d.validated("closeFocusedTerminal:").title, "Close Terminal");
  auto preview = d.preview(*d.canvas);
  ASSERT_NE(preview, nullptr);
  // Selecting the preview moves the focus off the terminal, and the title has to follow the kind
  // of the focused pane.
  d.canvas->select(*preview);
  ASSERT_EQ(d.w->focusedDelegatePane(), preview);
  EXPECT_EQ(d.validated("closeFocusedTerminal:").title, "Close Preview");
  // An empty workspace: a key window without a focused pane.
  ASSERT_TRUE(d.delegate->workspaceCommands().add(*d.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false));
  ASSERT_EQ(d.w->focusedDelegatePane(), nullptr);
  MenuItem item = d.validated("closeFocusedTerminal:");
  EXPECT_TRUE(item.enabled);
  EXPECT_EQ(item.title, "Close Pane");
  // A window of another kind (the settings window) as the key window: the
  // desktop gives no terminal window for it.
  platform::Window settings(platform::Rect{{0, 0}, {400, 300}});
  settings.makeKeyAndOrderFront();
  // With no terminal window to find, the item can be enabled only because the settings window is
  // key. Closing that window below takes away the last reason, and the item is disabled.
  d.application->key = nullptr;
  item = d.validated("closeFocusedTerminal:");
  EXPECT_TRUE(item.enabled) << "a settings window as key window";
  EXPECT_EQ(item.title, "Close Pane");
  settings.close();
  EXPECT_FALSE(d.validated("closeFocusedTerminal:").enabled) << "no key window";
}

TEST(MainMenuValidation, PreviousPaneCountsEveryWorkspaceOnlyWhenCycling) {
  MenuDesk d;
  // Another workspace's terminal, alone there.
  ASSERT_TRUE(d.delegate->workspaceCommands().add(*d.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
  // Back to the first workspace, so that the window holds two terminals while the active canvas
  // holds one.
  d.w->selectWorkspace(0);
  ASSERT_EQ(d.w->terminalViews().size(), 2u);
  ASSERT_EQ(d.w->activeCanvasView(), d.canvas);
  // Without cycling the count stops at the active canvas: one pane, so there is no previous one.
  // With the setting on, the other workspace's terminal counts too and makes two.
  EXPECT_FALSE(d.validated("previousPane:").enabled);
  d.delegate->hostSettings().apply(HostSetting::cycleWindowPanes, "true");
  EXPECT_TRUE(d.validated("previousPane:").enabled);
  // Cycling does not help a directional move, which needs a pane above on the same canvas. The
  // split below supplies it.
  EXPECT_FALSE(d.validated("focusTerminalUp:").enabled);
  d.delegate->paneCommands().split(*d.t, PLINKET_SPLIT_DIRECTION_DOWN);
  ASSERT_EQ(d.canvas->paneCount(), 2);
  EXPECT_TRUE(d.validated("focusTerminalUp:").enabled);
  // A selector the delegate does not know stays enabled.
  EXPECT_TRUE(d.validated("someoneElses:").enabled);
}

// Each command is offered only where it can act on what the key window
// holds: the workspace commands on its workspaces, Reset Title on a title
// of the user's, the find commands on a pane that can search.
TEST(MainMenuValidation, WorkspaceTitleAndFindCommandsFollowTheKeyWindow) {
  MenuDesk d;
  // Runs the validation anew each time, so the same selector may answer differently after the
  // state has changed.
  const auto enabled = [&d](const char* selector) { return d.validated(selector).enabled; };
  EXPECT_FALSE(enabled("previousWorkspace:")) << "a single workspace";
  EXPECT_FALSE(enabled("nextWorkspace:"));
  EXPECT_FALSE(enabled("resetTerminalTitle:")) << "no title of the user's";
  EXPECT_TRUE(enabled("renameTerminal:"));
  EXPECT_TRUE(enabled("splitDown:"));
  EXPECT_TRUE(enabled("newPreview:"));
  for (const char* find : {"showGoTo:", "showCommandPalette:", "findInAllTerminals:", "findInTerminal:"})
    EXPECT_TRUE(enabled(find)) << find;
  // New workspaces start collapsed in the sidebar.
  EXPECT_FALSE(enabled("collapseAllWorkspaces:"));
  EXPECT_TRUE(enabled("expandAllWorkspaces:"));
  // Expanding all the workspaces swaps the two answers: there is now something to collapse and
  // nothing left to expand.
  d.delegate->workspaceCommands().setAllCollapsed(false);
  EXPECT_TRUE(enabled("collapseAllWorkspaces:"));
  EXPECT_FALSE(enabled("expandAllWorkspaces:"));

  // The title is set on a column, and the index is dereferenced unchecked, so a column must have
  // the focus here.
  d.canvas->setCustomTitle("Build", size_t(*d.canvas->focusedColumnIndex()));
  EXPECT_TRUE(enabled("resetTerminalTitle:"));
  ASSERT_TRUE(d.delegate->workspaceCommands().add(*d.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
  EXPECT_TRUE(enabled("previousWorkspace:"));
  EXPECT_TRUE(enabled("nextWorkspace:"));

  // A key window whose workspace is empty has no pane to split or search.
  ASSERT_TRUE(d.delegate->workspaceCommands().add(*d.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false));
  for (const char* selector : {"splitDown:", "newPreviewBelow:", "resetTerminalTitle:", "renameTerminal:",
                               "showGoTo:", "findInTerminal:"})
    EXPECT_FALSE(enabled(selector)) << selector;
  d.application->key = nullptr;
  EXPECT_FALSE(enabled("previousWorkspace:")) << "no key terminal window";
  EXPECT_FALSE(enabled("newPreview:"));
}

TEST(MainMenuValidation, SecureInputIsCheckedFromTheFocusedTerminalWhereTheDesktopHasIt) {
  MenuDesk d;
  EXPECT_FALSE(d.t->manualSecureInput());
  // The switch belongs to the terminal and is turned on even where the desktop lacks secure
  // keyboard entry. What differs by desktop is the menu item, so the rest of the test splits on
  // availability.
  d.delegate->paneCommands().toggleSecureInput();
  EXPECT_TRUE(d.t->manualSecureInput()) << "the focused terminal's own switch";
  MenuItem item = d.validated("toggleSecureInput:");
  if (!platform::SecureKeyboardEntry::isAvailable()) {
    EXPECT_FALSE(item.enabled);
    EXPECT_EQ(item.title, "Secure Input (Not Available on This Desktop)");
    return;
  }
  EXPECT_TRUE(item.enabled);
  EXPECT_TRUE(item.checked);
  // The new workspace is empty, which leaves the window without a focused terminal to read the
  // switch from.
  ASSERT_TRUE(d.delegate->workspaceCommands().add(*d.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false));
  EXPECT_FALSE(d.validated("toggleSecureInput:").enabled) << "no focused terminal";
}

// Where the desktop has secure keyboard entry the commands leave the item to
// the delegate; a display-free run has none, so the commands are told it has.
TEST(MainMenuValidation, WithSecureKeyboardEntryTheItemFollowsTheFocusedTerminal) {
  MenuDesk d;
  d.commands->setSecureKeyboardEntry([] { return true; });
  MenuItem item;
  item.selector = "toggleSecureInput:";
  // The item starts out checked, so the first validation has to write false; leaving the field
  // alone would fail the test.
  item.checked = true;
  EXPECT_TRUE(d.delegate->validateMenuItem(item));
  EXPECT_FALSE(item.checked) << "the terminal's switch is off";
  d.delegate->paneCommands().toggleSecureInput();
  // The same item is validated again, which shows that the check mark follows the terminal's
  // switch in both directions.
  EXPECT_TRUE(d.delegate->validateMenuItem(item));
  EXPECT_TRUE(item.checked) << "the terminal's switch is on";
  ASSERT_TRUE(d.delegate->workspaceCommands().add(*d.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false));
  EXPECT_FALSE(d.delegate->validateMenuItem(item)) << "no focused terminal";
}

TEST(MainMenuDispatch, AChordRunsItsCommandWhenAvailableAndIsConsumedEither) {
  MenuDesk d;
  // XKB's key codes of j and k, with Command.
  const platform::KeyEvent j{44, "j", "j", platform::kModifierCommand},
      k{45, "k", "k", platform::kModifierCommand};
  d.delegate->paneCommands().split(*d.t, PLINKET_SPLIT_DIRECTION_DOWN);
  ASSERT_EQ(d.canvas->paneCount(), 2);
  const auto below = d.canvas->paneFaces().at(1);
  // The focus is put on the upper pane explicitly, so that Command+J has a pane below to move to.
  d.w->makePaneFirstResponder(*d.t);
  ASSERT_EQ(d.w->focusedDelegatePane(), d.t);
  EXPECT_TRUE(d.w->performShortcut(j));
  EXPECT_EQ(d.w->focusedDelegatePane(), below) << "the pane below took the focus";

  // Alone in a workspace of its own: nothing to move to.
  ASSERT_TRUE(d.delegate->workspaceCommands().add(*d.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
  const auto alone = d.w->focusedDelegatePane();
  ASSERT_NE(alone, nullptr);
  // The result says whether the key was consumed, not whether anything moved. A chord from the
  // table is consumed even when its command is unavailable, while Command+K, which is in no
  // binding, is passed on.
  EXPECT_TRUE(d.w->performShortcut(j)) << "consumed though unavailable";
  EXPECT_EQ(d.w->focusedDelegatePane(), alone);
  EXPECT_FALSE(d.w->performShortcut(k)) << "not in the table";
  // Running the action by name answers differently from the chord: false, because nothing could be
  // done.
  EXPECT_FALSE(d.delegate->performAction("focusDown"));
  // The three are the first terminal, the one split off below it and the one alone in the new
  // workspace. Closing the focused one must leave the other two.
  ASSERT_EQ(d.w->terminalViews().size(), 3u);
  EXPECT_TRUE(d.delegate->performAction("closeTerminal"));
  const auto left = d.w->terminalViews();
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(std::find(left.begin(), left.end(), alone), left.end()) << "the focused terminal closed";
}

TEST(MainMenuDispatch, MakeMenuBuildsAndKeysTheMenu) {
  MenuDesk d;
  d.delegate->makeMenu();
  ASSERT_EQ(d.delegate->mainMenu().size(), 8u);
  // Looks the item up in a copy of the delegate's menu. The key comes from the "previousTerminal"
  // entry, found through its selector "previousPane:".
  auto menu = d.delegate->mainMenu();
  EXPECT_EQ(mainMenuFind(menu, "previousPane:")->key, "[");
}

}  // namespace
}  // namespace orvane
