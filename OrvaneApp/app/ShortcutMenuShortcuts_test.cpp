// The keys a user reads in three places agree: the main menu built from the
// default shortcut table, the settings window's shortcut table, and the
// engine's printed default bindings (`plinket +list-keybinds --default`),
// for every command the menu and the engine both name.
#include "OrvaneApp/app/ShortcutMenuShortcuts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OrvaneApp/settings/model/EngineDefaultBindings.h"
#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"
#include "OrvaneApp/settings/panes/ShortcutBindingEditor.h"
#include "OrvaneApp/settings/panes/ShortcutSettingsView.h"
#include "OrvaneApp/welcome/WelcomeSlide.h"

namespace orvane {
namespace {

// A menu command (a fixed item's selector, or an assignable command's
// name) and the engine action that does the same.
struct Pair {
  // A trailing colon marks a selector; without one the text is a command's name, which item()
  // turns into a selector.
  std::string_view command;
  std::string_view engineAction;
};

// Engine actions are compared as whole strings, parameters included, so "resize_split:up,10" would
// not match another step. The table is read in both directions below: a key shown for one of these
// commands must be bound to its action, and a menu key the engine binds must lead back to a pair
// here. A new menu key that the engine also binds therefore needs a line of its own.
constexpr Pair kPairs[] = {
    {"showSettings:", "open_config:os_open"},
    {"terminate:", "quit"},
    {"copy:", "copy_to_clipboard:mixed"},
    {"paste:", "paste_from_clipboard"},
    {"selectAll:", "select_all"},
    {"increaseFont:", "increase_font_size:1"},
    {"decreaseFont:", "decrease_font_size:1"},
    {"resetFont:", "reset_font_size"},
    {"splitDown", "new_split:down"},
    {"newColumnRight", "new_split:right"},
    {"closeTerminal", "close_surface"},
    {"previousTerminal", "goto_split:previous"},
    {"nextTerminal", "goto_split:next"},
    {"focusUp", "goto_split:up"},
    {"focusDown", "goto_split:down"},
    {"focusLeft", "goto_split:left"},
    {"focusRight", "goto_split:right"},
    {"resizeUp", "resize_split:up,10"},
    {"resizeDown", "resize_split:down,10"},
    {"resizeColumnLeft", "resize_split:left,10"},
    {"resizeColumnRight", "resize_split:right,10"},
    {"equalize", "equalize_splits"},
    {"previousPrompt", "jump_to_prompt:-1"},
    {"nextPrompt", "jump_to_prompt:1"},
    {"scrollBottom", "scroll_to_bottom"},
    {"fitWindow", "toggle_split_zoom"},
    {"newWorkspace", "new_tab"},
    {"closeWorkspace", "close_tab:this"},
    {"previousWorkspace", "previous_tab"},
    {"nextWorkspace", "next_tab"},
    {"newWindow", "new_window"},
    {"closeWindow", "close_window"},
    {"undoClose", "undo"},
    {"toggleFullScreen:", "toggle_fullscreen"},
    {"commandPalette", "toggle_command_palette"},
    {"find", "start_search"},
    {"findNext", "navigate_search:next"},
    {"findPrevious", "navigate_search:previous"},
    {"selectionFind", "search_selection"},
};

// What `plinket +list-keybinds --default` prints now.
std::vector<EngineBinding> printedDefaults() {
  std::string text;
  // The deleter closes the pipe on each way out. When popen fails the list is empty, the same as
  // when nothing was printed, and the first test's assertion on an empty list reports it.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(PLINKET_CLI " +list-keybinds --default --plain", "r"), pclose);
  if (!pipe) return {};
  char buffer[4096];
  // Reads until fread returns 0. The length is passed along because the buffer has no terminating
  // null.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
  return engineBindingsParse(text);
}

// Collects all the chords of the action in printed order, as the engine may bind several to one
// action.
std::vector<ShortcutChord> engineChords(const std::vector<EngineBinding>& bindings, std::string_view action) {
  std::vector<ShortcutChord> chords;
  for (const EngineBinding& b : bindings)
    if (b.action == action) chords.push_back(b.chord);
  return chords;
}

// The other direction: the action of the first binding with this chord, or nullopt when the engine
// leaves the chord free.
std::optional<std::string> engineActionOf(const std::vector<EngineBinding>& bindings, const ShortcutChord& chord) {
  for (const EngineBinding& b : bindings)
    if (b.chord == chord) return b.action;
  return std::nullopt;
}

// Every item of the menu with a key, depth-first.
void keyedItems(const std::vector<MenuItem>& items, std::vector<const MenuItem*>& out) {
  for (const MenuItem& item : items) {
    // An item needs a selector as well as a key to count as a command. The pointers lead into the
    // menu passed in, which must not change while they are in use.
    if (!item.key.empty() && !item.selector.empty()) out.push_back(&item);
    keyedItems(item.submenu, out);
  }
}

// Turns an item's key back into a chord of the table's kind, so that it compares directly with the
// engine's and the settings' chords.
ShortcutChord itemChord(const MenuItem& item) {
  return ShortcutChord::fromMenuKey(item.key, shortcutChordModifiers(item.modifiers));
}

struct MenuKeys : panes_test::PanesFixture, ::testing::Test {
  ShortcutMenuShortcuts shortcuts{ShortcutSettings{}};
  // The lambda runs during construction and reads `shortcuts`, which must therefore stay declared
  // above it.
  std::vector<MenuItem> menu = [this] {
    auto built = mainMenuBuild(shortcuts);
    mainMenuApplyShortcuts(built, shortcuts, [](int slot) { return "Launcher #" + std::to_string(slot + 1); });
    return built;
  }();
  // GoogleTest makes a new fixture object for each test, so the engine's command line tool runs
  // once per test.
  std::vector<EngineBinding> engine = printedDefaults();

  // The menu item of a pair's command.
  const MenuItem* item(std::string_view command) {
    std::string selector(command);
    // The name goes through the table because a selector may differ from it: "launcher2" has
    // "launchSlot2:".
    if (!command.ends_with(':')) selector = shortcuts.selector(command);
    return mainMenuFind(menu, selector);
  }
};

TEST_F(MenuKeys, TheEnginePrintsTheKeysTheMenuShows) {
  ASSERT_FALSE(engine.empty()) << "the engine printed no bindings";
  for (const Pair& pair : kPairs) {
    const MenuItem* shown = item(pair.command);
    // A paired command must have an item in the menu even if it shows no key; only the comparison
    // of chords is skipped for those.
    ASSERT_NE(shown, nullptr) << pair.command;
    const std::vector<ShortcutChord> printed = engineChords(engine, pair.engineAction);
    // A command may have no default of its own where the engine binds one.
    if (shown->key.empty()) continue;
    const ShortcutChord chord = itemChord(*shown);
    // Matching one of the printed chords is enough, since the menu shows a single chord and the
    // engine may print several.
    EXPECT_NE(std::find(printed.begin(), printed.end(), chord), printed.end())
        << pair.command << " shows " << chord.label() << ", the engine binds "
        << (printed.empty() ? std::string("nothing") : printed.front().label()) << " to " << pair.engineAction;
  }
}

TEST_F(MenuKeys, NoKeyOfTheMenuMeansAnotherThingToTheEngine) {
  std::vector<const MenuItem*> items;
  keyedItems(menu, items);
  for (const MenuItem* shown : items) {
    const std::optional<std::string> bound = engineActionOf(engine, itemChord(*shown));
    if (!bound) continue;
    // Both the action and the item have to agree. If Paste showed a chord that the engine binds to
    // "quit", the pair for "quit" would lead to the Quit item, not to Paste, and the search would
    // fail. Comparing addresses works because both pointers lead into the fixture's one menu.
    const auto paired = std::find_if(std::begin(kPairs), std::end(kPairs), [&](const Pair& p) {
      return p.engineAction == *bound && item(p.command) == shown;
    });
    EXPECT_NE(paired, std::end(kPairs)) << shown->title << " shows " << itemChord(*shown).label()
                                        << ", which the engine binds to " << *bound;
  }
}

TEST_F(MenuKeys, TheSettingsTableShowsTheChordsOfTheMenu) {
  ShortcutSettingsView page(*panes);
  const ShortcutSettings defaults;
  for (const auto& group : page.groups()) {
    for (const auto& row : group.rows) {
      const auto& chords = defaults.bindings(row.action);
      const auto content = page.editor(row.action).content();
      std::vector<std::string> shownInSettings;
      for (const auto& line : content.chords) shownInSettings.push_back(line.recorder.title);
      // A launcher's row has its recorder apart from the list of chords. It is counted only when
      // the action has a chord, so that an unbound launcher compares as an empty list.
      if (content.launcherRecorder && !chords.empty()) shownInSettings.push_back(content.launcherRecorder->title);
      std::vector<std::string> labels;
      for (const auto& chord : chords) labels.push_back(chord.label());
      // Compares whole lists, so the settings must show the chords in the table's order and
      // without extras.
      EXPECT_EQ(shownInSettings, labels) << shortcutActionName(row.action);

      const MenuItem* shown = mainMenuFind(menu, shortcutActionSelector(row.action));
      // An action whose own selector is on no item falls back to the full screen item. That item
      // leaves the loop before the comparison of keys, but its labels in the settings have been
      // compared by then.
      if (shown == nullptr) shown = mainMenuFind(menu, "toggleFullScreen:");
      ASSERT_NE(shown, nullptr) << shortcutActionName(row.action);
      // Picks the chord by the same rule as the menu: the first without Function. When there is
      // none, the item must have no key at all.
      const auto first = std::find_if(chords.begin(), chords.end(),
                                      [&](const ShortcutChord& c) { return !c.has(ShortcutChord::function); });
      if (shown->selector == "toggleFullScreen:") continue;
      if (first == chords.end()) {
        EXPECT_TRUE(shown->key.empty()) << shortcutActionName(row.action);
      } else {
        EXPECT_EQ(itemChord(*shown), *first) << shortcutActionName(row.action) << " shows "
                                             << itemChord(*shown).label() << " in the menu";
      }
    }
  }
}

TEST(ShortcutMenuChordText, TheWelcomeSlidesNameEachCommandByTheChordTheMenuGivesItNow) {
  ShortcutSettings table;
  ShortcutMenuShortcuts shortcuts(table);
  std::vector<MenuItem> menu = mainMenuBuild(shortcuts);
  mainMenuApplyShortcuts(menu, shortcuts, [](int) { return std::string(); });
  // Captures the menu by reference, so the same function gives the new texts once the shortcuts
  // are applied again further down.
  const welcome::ChordText chords = [&menu](std::string_view selector) {
    return shortcutMenuChordText(menu, selector);
  };
  EXPECT_EQ(welcome::detailText(WelcomeSlide::extend, chords),
            "Add a terminal with Ctrl+Shift+D to extend your workspace to the right. Terminals keep their space, so "
            "every task has a place.");
  // No slide may keep an unfilled placeholder, which would show as a brace, or name a key as
  // "Super+" or by the Command sign.
  for (const auto& slide : welcome::kSlides) {
    const std::string text = welcome::detailText(slide.slide, chords);
    EXPECT_EQ(text.find('{'), std::string::npos) << text;
    EXPECT_EQ(text.find("Super+"), std::string::npos) << text;
    EXPECT_EQ(text.find("\u2318"), std::string::npos) << text;
  }

  // A chord the user changed, or took away.
  ASSERT_TRUE(table.set({*ShortcutChord::fromEncoded("ctrl+alt+o")}, ShortcutAction::overview));
  // An empty list takes the chord away, so the slide has to name the command by its quoted title
  // instead.
  ASSERT_TRUE(table.set({}, ShortcutAction::newColumnRight));
  // The adapter holds its own copy of the table, so changes made to `table` reach the menu only
  // after setTable and another mainMenuApplyShortcuts.
  shortcuts.setTable(table);
  mainMenuApplyShortcuts(menu, shortcuts, [](int) { return std::string(); });
  // The 25 characters compared are the whole of "Press Ctrl+Alt+O or pinch"; the rest of the
  // sentence is left open.
  EXPECT_EQ(welcome::detailText(WelcomeSlide::overview, chords).substr(0, 25), "Press Ctrl+Alt+O or pinch");
  EXPECT_TRUE(welcome::detailText(WelcomeSlide::extend, chords)
                  .starts_with("Add a terminal with \u201cNew Terminal Right\u201d to extend"));
}

using A = ShortcutAction;

// The text must be a valid encoding, as the optional is dereferenced without a check.
ShortcutChord chord(std::string_view text) { return *ShortcutChord::fromEncoded(text); }

TEST(ShortcutMenuShortcuts, MenuItemsShowTheFirstChordWithoutFunction) {
  ShortcutSettings table;
  MenuItem item;
  // Starts with a key and modifier that none of the chords below use, which makes an untouched
  // item easy to tell from a changed one.
  item.key = "x";
  item.modifiers = kMenuOption;
  ASSERT_TRUE(table.set({chord("fn+f")}, A::fullScreen));
  menuItemShowingShortcut(item, A::fullScreen, &table);
  EXPECT_EQ(item.key, "x") << "fn+f has no key equivalent";
  // A null table leaves the item as it was, just like a table without a usable chord.
  menuItemShowingShortcut(item, A::fullScreen, nullptr);
  EXPECT_EQ(item.key, "x");

  // The Function chord still comes first, but the item must now take the second one.
  ASSERT_TRUE(table.set({chord("fn+f"), chord("ctrl+cmd+f")}, A::fullScreen));
  menuItemShowingShortcut(item, A::fullScreen, &table);
  EXPECT_EQ(item.key, "f");
  EXPECT_EQ(item.modifiers, kMenuControl | kMenuCommand);

  // This action was not set above, so its default chord appears and replaces both the key and the
  // modifiers of the earlier one.
  menuItemShowingShortcut(item, A::previousWorkspace, &table);
  EXPECT_EQ(item.key, "[");
  EXPECT_EQ(item.modifiers, kMenuShift | kMenuControl | kMenuOption);
  // With no modifiers given, the fixed key gets Command alone; the three bits from the previous
  // call must be gone.
  menuItemShowingShortcut(item, "c");
  EXPECT_EQ(item.key, "c");
  EXPECT_EQ(item.modifiers, kMenuCommand);
}

TEST(ShortcutMenuShortcuts, MainMenuReadsTheTableByCommandName) {
  ShortcutMenuShortcuts menu{ShortcutSettings()};
  EXPECT_EQ(menu.actionForSelector("toggleFullScreen:"), "fullScreen");
  EXPECT_EQ(menu.actionForSelector("splitDown:"), "splitDown");
  // Copy is a fixed item and not an action of the table, so it has no name here.
  EXPECT_FALSE(menu.actionForSelector("copy:"));
  EXPECT_EQ(menu.title("splitDown"), "New Terminal Below");
  EXPECT_EQ(menu.selector("launcher2"), "launchSlot2:");
  // The name counts from one and the index from zero.
  EXPECT_EQ(menu.launcherIndex("launcher2"), 1);
  constexpr uint32_t kCtrlAlt = kMenuControl | kMenuOption;
  // The key is the capital "D" and the Shift bit is set as well. Looking the chord up again below
  // has to use the same form.
  EXPECT_EQ(menu.bindings("splitDown"), (std::vector<MenuChord>{{"D", kMenuShift | kCtrlAlt}}));
  // The engine's Ctrl+Alt+Shift+Up is its previous prompt too.
  EXPECT_EQ(menu.bindings("previousPrompt")[0], (MenuChord{"\uF700", kMenuShift | kCtrlAlt}));
  // The way back from the chords read above: each must lead to the action it came from.
  EXPECT_EQ(menu.actionForChord({"D", kMenuShift | kCtrlAlt}), "splitDown");
  EXPECT_EQ(menu.actionForChord({"\uF700", kMenuShift | kCtrlAlt}), "previousPrompt");
  EXPECT_EQ(menu.actionForChord({"\t", kMenuControl}), "nextWorkspace");
  EXPECT_FALSE(menu.actionForChord({"k", kMenuCommand}));

  // The whole menu builds from the table, with its keys in step.
  auto built = mainMenuBuild(menu);
  mainMenuApplyShortcuts(built, menu, [](int slot) { return "Launcher " + std::to_string(slot + 1); });
  EXPECT_FALSE(built.empty());
}

}  // namespace
}  // namespace orvane
