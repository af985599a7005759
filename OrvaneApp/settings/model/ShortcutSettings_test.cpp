/*
 * Checks the shortcut table from its defaults through overriding, validation, storage and
 * settings-file values. Tables are either built directly from overrides, which allows invalid
 * ones, or changed through set() and reset(), which refuse them. Results are compared by table, by
 * chord text or by the exact message, so the tests depend on the built-in defaults, on the titles
 * and on the order of the actions. Equality of two tables means equal overrides; the derived
 * lookup is not compared.
 */
#include "OrvaneApp/settings/model/ShortcutSettings.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsModel_test_util.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {
namespace {

using A = ShortcutAction;
using Overrides = ShortcutSettings::Overrides;

// The text must parse, as the result is dereferenced unchecked; chords that have no readable text
// are built with the constructor instead.
ShortcutChord chord(std::string_view text) { return *ShortcutChord::fromEncoded(text); }

std::vector<std::string> texts(const std::vector<ShortcutChord>& chords) {
  std::vector<std::string> out;
  for (const auto& c : chords) out.push_back(c.encoded());
  return out;
}

// Builds the stored shape by hand, a dictionary of text arrays, so that load() and save() are
// checked against it and not only against each other.
platform::DefaultsValue stored(std::map<std::string, std::vector<std::string>> entries) {
  platform::DefaultsDictionary dictionary;
  for (auto& [key, values] : entries) {
    platform::DefaultsArray array;
    for (auto& v : values) array.emplace_back(v);
    dictionary.emplace(key, std::move(array));
  }
  return dictionary;
}

// Splitting down comes before the new column in table order, so it is the one named whenever both
// hold this chord.
const std::string kAssignedD = "Ctrl+Shift+D is already assigned to New Terminal Below.";

TEST(ShortcutSettings, EmptyTableHoldsTheDefaults) {
  const ShortcutSettings table;
  EXPECT_EQ(table.action(chord("ctrl+shift+d")), A::newColumnRight);
  EXPECT_EQ(table.action(chord("ctrl+alt+shift+d")), A::splitDown);
  // Order matters here: label() shows the first chord.
  EXPECT_EQ(texts(table.bindings(A::previousWorkspace)),
            (std::vector<std::string>{"ctrl+alt+shift+[", "ctrl+shift+tab"}));
  // An action with no default chord has no label, and titled() then returns the bare text.
  EXPECT_FALSE(table.label(A::agentSetup));
  EXPECT_EQ(table.titled("Find", A::find), "Find (Ctrl+Shift+F)");
  EXPECT_EQ(table.titled("Set up", A::agentSetup), "Set up");
  EXPECT_FALSE(table.validationError());
  EXPECT_FALSE(table.action(chord("cmd+k")));
}

TEST(ShortcutSettings, GoToAndThePaletteGiveTheirDefaultsWay) {
  // An entry with an empty list disables the action, and its default is not assigned to anything
  // else.
  const ShortcutSettings disabled(Overrides{{"window-go-to", {}}});
  EXPECT_TRUE(disabled.bindings(A::goTo).empty());
  EXPECT_FALSE(disabled.action(chord("ctrl+shift+p")));

  // Go-to gives way while the table is built, so the table is valid at once, without
  // yieldingDefaults().
  const ShortcutSettings taken(Overrides{{"terminal-new", {"ctrl+shift+p"}}});
  EXPECT_TRUE(taken.bindings(A::goTo).empty());
  EXPECT_EQ(taken.action(chord("ctrl+shift+p")), A::splitDown);
  EXPECT_FALSE(taken.validationError());

  const ShortcutSettings palette(Overrides{{"window-new", {"ctrl+alt+shift+p"}}});
  EXPECT_TRUE(palette.bindings(A::commandPalette).empty());
  EXPECT_FALSE(palette.validationError());
}

TEST(ShortcutSettings, ValidationFindsTheFirstProblemInTableOrder) {
  struct Case {
    Overrides overrides;
    std::optional<std::string> error;
  };
  // Shows the order of the checks. The launcher limit is tested before the chords themselves, and
  // ctrl+shift+q is refused because "cmd+q" is reserved under that form. In the last row the
  // overrides are listed the other way round, yet table order decides which action is named.
  const Case cases[] = {
      {{{"terminal-new", {"ctrl+shift+d"}}}, kAssignedD},
      {{{"launcher-2", {"cmd+1", "cmd+2"}}}, "Each launcher supports one shortcut."},
      {{{"terminal-new", {"ctrl+shift+q"}}}, "Ctrl+Shift+Q is reserved for a standard command."},
      {{{"terminal-new", {"cmd+k", "cmd+k"}}}, "Super+K is already assigned to New Terminal Below."},
      {{{"terminal-new", {"cmd+k", "bad", "Cmd+K"}}}, std::nullopt},  // unparsable texts skipped
      {{{"terminal-new", {"ctrl+alt+shift+`"}}}, "Ctrl+Alt+Shift+` is reserved for a standard command."},
      {{{"window-new", {"cmd+k"}}, {"terminal-new", {"cmd+k"}}},
       "Super+K is already assigned to New Terminal Below."},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortcutSettings(c.overrides).validationError(), c.error);
}

TEST(ShortcutSettings, SetRefusesAndKeepsTheTable) {
  ShortcutSettings table;
  const auto roundTrip = "Include Ctrl+Shift, Ctrl+Alt or Super in the shortcut, or use Control-Tab.";
  // The first three chords fail before any table is built, because their texts do not parse back;
  // the other two fail validation.
  const std::pair<ShortcutChord, std::string> refused[] = {
      {ShortcutChord("k", ShortcutChord::control), roundTrip},
      {ShortcutChord("k", ShortcutChord::shift), roundTrip},
      {ShortcutChord("\x7f", ShortcutChord::command), roundTrip},
      {chord("ctrl+shift+q"), "Ctrl+Shift+Q is reserved for a standard command."},
      // nextWorkspace holds ctrl+tab by default and comes later, so the
      // message names the earlier action, the one being edited.
      {chord("ctrl+tab"), "Ctrl+⇥ is already assigned to Focus Next Pane."},
  };
  for (const auto& [c, message] : refused) {
    const auto result = table.set({c}, A::nextTerminal);
    ASSERT_FALSE(result) << c.encoded();
    EXPECT_EQ(result.error().reason, message);
    // Equal to a fresh table, so the refused change left no entry behind.
    EXPECT_EQ(table, ShortcutSettings());
  }
  const auto twice = table.set({chord("cmd+1"), chord("cmd+2")}, A::launcher3);
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error().reason, "Each launcher supports one shortcut.");
  // Defaults never give way to set().
  ASSERT_FALSE(table.set({chord("ctrl+shift+d")}, A::splitDown));
  // Gives the same message again, since the first refusal changed nothing.
  EXPECT_EQ(table.set({chord("ctrl+shift+d")}, A::splitDown).error().reason, kAssignedD);

  ASSERT_TRUE(table.set({chord("cmd+k")}, A::splitDown));
  EXPECT_EQ(table.action(chord("cmd+k")), A::splitDown);
  // The new list replaces the default rather than adding to it, so the old chord is free.
  EXPECT_FALSE(table.action(chord("ctrl+alt+shift+d")));
  ASSERT_TRUE(table.set({}, A::find));
  EXPECT_TRUE(table.bindings(A::find).empty());
  // Disabling is stored as an empty entry; erasing the entry would bring the default back.
  EXPECT_EQ(table.overrides().at("terminal-find"), std::vector<std::string>{});
}

TEST(ShortcutSettings, ResetRefusesWhenADefaultIsTaken) {
  // Valid because the new column was moved to cmd+k, leaving its default ctrl+shift+d to
  // terminal-new.
  ShortcutSettings table(Overrides{{"terminal-new", {"ctrl+shift+d"}}, {"column-new-right", {"cmd+k"}}});
  ASSERT_FALSE(table.validationError());
  const auto before = table;
  const auto result = table.reset(A::newColumnRight);
  ASSERT_FALSE(result);
  // The reset would return ctrl+shift+d to the new column while terminal-new still holds it.
  EXPECT_EQ(result.error().reason, kAssignedD);
  EXPECT_EQ(table, before);

  // The order counts: this reset frees ctrl+shift+d, and only then can the new column take its
  // default back.
  ASSERT_TRUE(table.reset(A::splitDown));
  ASSERT_TRUE(table.reset(A::newColumnRight));
  EXPECT_EQ(table, ShortcutSettings());
  ASSERT_TRUE(table.reset(A::newColumnRight)) << "resetting an action without overrides is fine";
}

TEST(ShortcutSettings, DefaultsGiveWayToOverrides) {
  const ShortcutSettings clash(Overrides{{"terminal-new", {"ctrl+shift+d"}}});
  const auto yielded = clash.yieldingDefaultsIfNeeded();
  ASSERT_TRUE(yielded);
  // The new column loses its only chord, so it receives an explicit empty entry; without one its
  // default would come back and clash again.
  EXPECT_EQ(yielded->overrides(), (Overrides{{"terminal-new", {"ctrl+shift+d"}}, {"column-new-right", {}}}));
  EXPECT_FALSE(yielded->validationError());

  // A default that keeps other chords keeps them.
  const ShortcutSettings partial(Overrides{{"terminal-new", {"ctrl+tab"}}});
  EXPECT_EQ(partial.yieldingDefaultsIfNeeded()->overrides().at("workspace-next"),
            std::vector<std::string>{"ctrl+alt+shift+]"});

  // Both claims are overrides, which never give way, so no valid table results.
  const ShortcutSettings twoOverrides(Overrides{{"terminal-new", {"cmd+k"}}, {"window-new", {"cmd+k"}}});
  EXPECT_FALSE(twoOverrides.yieldingDefaultsIfNeeded());
  // A valid table comes back unchanged, with no entries added.
  const ShortcutSettings valid;
  EXPECT_EQ(valid.yieldingDefaultsIfNeeded(), valid);
}

TEST(ShortcutSettings, LoadCleansWhatIsStored) {
  TestDefaults defaults;
  const auto key = ShortcutSettings::storageKey;
  EXPECT_EQ(ShortcutSettings::load(nullptr), ShortcutSettings());
  EXPECT_EQ(ShortcutSettings::load(defaults.get()), ShortcutSettings());

  struct Case {
    platform::DefaultsValue value;
    Overrides expected;
  };
  // "Cmd+K" does not parse, so its entry loses every chord and the default returns, while beside a
  // readable chord only the bad text goes. The clash with a default is settled by an added empty
  // entry; the clash of two overrides gives the empty table. The last three rows have the wrong
  // type at the top, in an entry and in an element.
  const Case cases[] = {
      {stored({{"terminal-new", {"Cmd+K"}}}), {}},
      {stored({{"terminal-new", {"cmd+k", "bad"}}}), {{"terminal-new", {"cmd+k"}}}},
      {stored({{"terminal-new", {"cmd+shift+k"}}}), {{"terminal-new", {"cmd+shift+k"}}}},  // stored form kept
      {stored({{"no-such-action", {"cmd+k"}}}), {}},
      {stored({{"terminal-find", {}}}), {{"terminal-find", {}}}},
      {stored({{"terminal-new", {"ctrl+shift+d"}}}), {{"terminal-new", {"ctrl+shift+d"}}, {"column-new-right", {}}}},
      {stored({{"terminal-new", {"cmd+k"}}, {"window-new", {"cmd+k"}}}), {}},
      {platform::DefaultsArray{platform::DefaultsValue("cmd+k")}, {}},
      {platform::DefaultsDictionary{{"terminal-new", platform::DefaultsValue("cmd+k")}}, {}},
      {platform::DefaultsDictionary{{"terminal-new", platform::DefaultsArray{int64_t(3)}}}, {}},
  };
  for (const auto& c : cases) {
    defaults->set(key, c.value);
    EXPECT_EQ(ShortcutSettings::load(defaults.get()).overrides(), c.expected);
    EXPECT_EQ(defaults->object(key), c.value) << "loading never writes";
  }
}

TEST(ShortcutSettings, SaveWritesOverridesOrRemovesTheKey) {
  TestDefaults defaults;
  ShortcutSettings table;
  ASSERT_TRUE(table.set({}, A::find));
  // Both texts are already in encoded() form, so what is stored can be compared literally below.
  ASSERT_TRUE(table.set({chord("cmd+k"), chord("ctrl+cmd+n")}, A::splitDown));
  table.save(defaults.get());
  EXPECT_EQ(defaults->object(ShortcutSettings::storageKey),
            stored({{"terminal-find", {}}, {"terminal-new", {"cmd+k", "ctrl+cmd+n"}}}));
  EXPECT_EQ(ShortcutSettings::load(defaults.get()), table);

  // A table without overrides removes the key that the previous save wrote.
  ShortcutSettings().save(defaults.get());
  EXPECT_FALSE(defaults->object(ShortcutSettings::storageKey));
}

TEST(ShortcutSettings, SettingsFileValues) {
  ShortcutSettings table;
  // Nothing is overridden yet: the export shows effective chords, not just stored ones.
  EXPECT_EQ(table.exportedBindings(A::nextWorkspace), R"(["ctrl+alt+shift+]","ctrl+tab"])");
  EXPECT_EQ(table.exportedBindings(A::agentSetup), "[]");

  ASSERT_TRUE(table.importBindings("[]", A::find));
  EXPECT_TRUE(table.bindings(A::find).empty());
  ASSERT_TRUE(table.importBindings(R"([ "cmd+shift+k" ])", A::splitDown));
  // The import keeps the file's spelling, whereas the export below encodes the chord afresh and
  // puts Shift first.
  EXPECT_EQ(table.overrides().at("terminal-new"), std::vector<std::string>{"cmd+shift+k"}) << "as written";
  EXPECT_EQ(table.exportedBindings(A::splitDown), R"(["shift+cmd+k"])");
  // Not validated here: the importer checks the whole draft.
  ASSERT_TRUE(table.importBindings(R"(["ctrl+shift+d"])", A::splitDown));
  EXPECT_TRUE(table.validationError());

  const std::string invalid =
      "Invalid shortcuts for Find…. Use an array of shortcut strings, or [] to disable.";
  // Covers text that is not JSON, JSON that is not an array, elements that are not strings, and a
  // string that is no chord ("cmd+K" has a capital key). All of them give one message.
  for (auto value :
       {"cmd+f", R"(["cmd+K"])", R"("cmd+f")", R"([1])", R"({"a":"cmd+f"})", "", "[", R"([["cmd+f"]])"}) {
    const auto result = table.importBindings(value, A::find);
    ASSERT_FALSE(result) << value;
    EXPECT_EQ(result.error().reason, invalid);
  }
  // The list was emptied by the import of "[]" above, and the refused values have not replaced it.
  EXPECT_TRUE(table.bindings(A::find).empty()) << "a refused value changes nothing";
}

}  // namespace
}  // namespace orvane
