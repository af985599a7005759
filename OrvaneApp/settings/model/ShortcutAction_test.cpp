#include "OrvaneApp/settings/model/ShortcutAction.h"

#include "OrvaneApp/settings/model/EngineDefaultBindings.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"

#include <gtest/gtest.h>

#include <set>

namespace orvane {
namespace {

using A = ShortcutAction;

TEST(ShortcutAction, TableIsWholeAndConsistent) {
  std::set<std::string_view> raws, selectors;
  for (auto action : shortcutActions()) {
    const auto& info = shortcutActionInfo(action);
    EXPECT_EQ(info.action, action);
    EXPECT_TRUE(raws.insert(info.rawValue).second) << info.rawValue;
    EXPECT_TRUE(selectors.insert(info.selectorName).second) << info.selectorName;
    EXPECT_EQ(shortcutActionFromRaw(info.rawValue), action);
    // Every default text is a valid chord that encodes back to itself.
    for (auto text : info.defaults) {
      if (text.empty()) continue;
      const auto chord = ShortcutChord::fromEncoded(text);
      ASSERT_TRUE(chord) << text;
      EXPECT_EQ(chord->encoded(), text);
    }
  }
  EXPECT_EQ(raws.size(), 77u);
}

TEST(ShortcutAction, DefaultsTakeTheDesktopsChordsEachHeldOnce) {
  ShortcutSettings::ChordSet held = ShortcutSettings::reserved();
  for (auto action : shortcutActions()) {
    for (const auto& chord : shortcutActionDefaults(action)) {
      EXPECT_FALSE(chord.has(ShortcutChord::command)) << chord.encoded() << ": the desktop owns Super";
      EXPECT_TRUE(held.insert(chord).second) << chord.encoded() << " is held twice";
      EXPECT_EQ(ShortcutChord::fromEncoded(chord.encoded()), chord) << "a default survives its settings text";
    }
  }
  struct Case {
    ShortcutAction action;
    std::vector<std::string> chords;
  } cases[] = {
      {A::newWorkspace, {"ctrl+shift+t"}},  // Command is Ctrl+Shift
      {A::newWindow, {"ctrl+shift+n"}},
      {A::closeTerminal, {"ctrl+shift+w"}},
      {A::find, {"ctrl+shift+f"}},
      {A::splitDown, {"ctrl+alt+shift+d"}},  // with Shift, Ctrl+Shift+Alt
      {A::secureInput, {"ctrl+alt+shift+s"}},  // and with Option
      // An earlier holder sends a later one to Ctrl+Alt; written without
      // Command stays.
      {A::moveColumnLeft, {"ctrl+alt+["}},
      // The engine's chord of the same command is the command's, held or
      // not; written without Command stays.
      {A::previousWorkspace, {"ctrl+alt+shift+[", "ctrl+shift+tab"}},
      // Both places held by the engine's other bindings: dropped, but for
      // the engine's chord of the command's own action.
      {A::previousPrompt, {"ctrl+alt+shift+up"}},
      // Held by the engine in both places, they take a key of this
      // desktop's own, one the engine leaves free: Next Attention's J is
      // the engine's to write the screen to a file, Find in All Panes' F
      // its end of search and full screen, the folding's arrows its split
      // focus and line ends.
      {A::nextAttention, {"ctrl+alt+shift+a"}},
      {A::findAll, {"ctrl+alt+shift+h"}},
      {A::collapseAllWorkspaces, {"ctrl+alt+shift+c"}},
      {A::expandAllWorkspaces, {"ctrl+alt+shift+e"}},
      // Full screen has the engine's full-screen chords, and not Function
      // with F, which the desktop never reports; Fit to Text goes to
      // Ctrl+Alt.
      {A::fullScreen, {"ctrl+shift+enter", "ctrl+alt+f"}},
      {A::fitColumnText, {"ctrl+alt+enter"}},
      // Every chord the engine gives the command's action is the command's,
      // after its own.
      {A::undoClose, {"ctrl+shift+z", "ctrl+alt+shift+t"}},
      {A::equalize, {"ctrl+alt+="}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    for (const auto& chord : shortcutActionDefaults(c.action)) texts.push_back(chord.encoded());
    EXPECT_EQ(texts, c.chords) << shortcutActionRawValue(c.action);
  }
}

TEST(ShortcutAction, RawValuesKeysAndLaunchers) {
  EXPECT_EQ(shortcutActionFromRaw("terminal-new"), A::splitDown);
  for (auto raw : {"Terminal-New", "TERMINAL-NEW", "launcher-0", "launcher-11", ""})
    EXPECT_FALSE(shortcutActionFromRaw(raw)) << raw;
  EXPECT_EQ(shortcutActionSettingsKey(A::launcher10), "shortcut.launcher-10");
  EXPECT_EQ(shortcutActionSettingsKey(A::splitDown), "shortcut.terminal-new");
  EXPECT_EQ(shortcutActionLauncherIndex(A::launcher10), 9);
  EXPECT_EQ(shortcutActionLauncherIndex(A::launcher1), 0);
  EXPECT_FALSE(shortcutActionLauncherIndex(A::quickLook));
  EXPECT_EQ(shortcutActionTitle(A::launcher3), "Launcher #3");
  EXPECT_EQ(shortcutActionSymbol(A::launcher10), "10.circle");
  EXPECT_EQ(shortcutActionSelector(A::launcher7), "launchSlot7:");
}

TEST(ShortcutAction, GroupsFollowTheTableNotTheRawValue) {
  EXPECT_EQ(shortcutActionGroup(A::fitWindow), ShortcutGroup::window);
  EXPECT_EQ(shortcutActionGroup(A::newColumnLeft), ShortcutGroup::terminal);
  EXPECT_EQ(shortcutActionGroup(A::newColumnRight), ShortcutGroup::terminal);
  EXPECT_EQ(shortcutActionGroup(A::launcher5), ShortcutGroup::launchers);
  EXPECT_EQ(shortcutGroupTitle(ShortcutGroup::window), "Window & App");
  EXPECT_EQ(shortcutGroupFromRaw("Window & App"), ShortcutGroup::window);
  EXPECT_FALSE(shortcutGroupFromRaw("window"));
}

TEST(ShortcutAction, SelectorsLeadBackToActions) {
  EXPECT_EQ(shortcutActionForSelector("toggleWindowFullScreen:"), A::fullScreen);
  EXPECT_EQ(shortcutActionForSelector("toggleFullScreen:"), A::fullScreen);
  EXPECT_EQ(shortcutActionForSelector("splitDown:"), A::splitDown);
  EXPECT_FALSE(shortcutActionForSelector("copy:"));
  EXPECT_FALSE(shortcutActionForSelector(std::nullopt));
}

TEST(ShortcutAction, DefaultsAliasesAndEngineTriggers) {
  const auto previous = shortcutActionDefaults(A::previousWorkspace);
  ASSERT_EQ(previous.size(), 2u);
  EXPECT_EQ(previous[1].encoded(), "ctrl+shift+tab");
  EXPECT_TRUE(shortcutActionDefaults(A::agentSetup).empty());
  EXPECT_EQ(shortcutActionDefaults(A::overview)[0].label(), "Ctrl+Alt+Shift+\\");

  const auto aliases = shortcutActionPaletteAliases(A::undoClose);
  ASSERT_EQ(aliases.size(), 6u);
  EXPECT_EQ(aliases.front(), "reopen");
  EXPECT_EQ(aliases.back(), "closed preview");
  EXPECT_TRUE(shortcutActionPaletteAliases(A::find).empty());

  const auto triggers = shortcutUnboundPlinketTriggers();
  ASSERT_FALSE(triggers.empty());
  EXPECT_EQ(triggers.front(), "ctrl+alt+shift+s");  // secure input, the first default in table order
  for (const std::string_view full : {"ctrl+shift+enter", "ctrl+alt+f", "ctrl+alt+shift+t"})
    EXPECT_EQ(std::count(triggers.begin(), triggers.end(), full), 1) << full;
  EXPECT_NE(std::find(triggers.begin(), triggers.end(), "ctrl+shift+tab"), triggers.end());
}

// What the engine prints for its default bindings is what a press does: a
// printed chord of an action some command does is that command's, and no
// command holds a chord the engine gives another action.
TEST(ShortcutAction, EveryChordTheEnginePrintsMeansWhatItPrints) {
  ASSERT_FALSE(engineDefaultBindings().empty());
  for (const EngineBinding& binding : engineDefaultBindings()) {
    std::optional<ShortcutAction> holder;
    for (auto action : shortcutActions()) {
      const auto chords = shortcutActionDefaults(action);
      if (std::ranges::find(chords, binding.chord) != chords.end()) holder = action;
    }
    const auto doer = std::ranges::find_if(shortcutActions(), [&](ShortcutAction action) {
      return shortcutActionEngineAction(action) == binding.action;
    });
    const std::string printed = binding.chord.encoded() + "=" + binding.action;
    if (doer != shortcutActions().end()) {
      EXPECT_EQ(holder, *doer) << printed << " is not " << shortcutActionName(*doer) << "'s";
    } else {
      EXPECT_FALSE(holder) << printed << " is " << shortcutActionName(*holder) << "'s";
    }
  }
}

TEST(ShortcutAction, TheCatalogueListsEveryActionWithItsDefaults) {
  const auto actions = shortcutCatalogActions();
  ASSERT_EQ(actions.size(), 77u);
  EXPECT_EQ(actions[9].rawValue, "terminal-new");
  EXPECT_EQ(actions[9].defaultChords, std::vector<std::string>{"ctrl+alt+shift+d"});
  EXPECT_FALSE(actions[9].isLauncher);
  EXPECT_TRUE(actions.back().isLauncher);
  EXPECT_EQ(actions.back().title, "Launcher #10");
  SettingsCatalogSources sources;
  sources.shortcutActions = actions;
  EXPECT_TRUE(SettingsCatalog::isWritable("shortcut.launcher-10", sources));
  EXPECT_FALSE(SettingsCatalog::isWritable("shortcut.launcher-11", sources));
}

}  // namespace
}  // namespace orvane
