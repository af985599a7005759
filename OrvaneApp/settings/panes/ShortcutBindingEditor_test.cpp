/*
 * Drives editors against a real panes model from the shared fixture and checks both the drawn row
 * and the bindings the model ends up with. Most tests record through a slot, read `content()`
 * again and then compare with `bound`, which asks the model and not the editor. Tests with two
 * editors share one model, which is how an edit in one row reaches the message of another. The
 * last two go through the recorder callbacks instead of calling the editor's edits directly.
 */
#include "OrvaneApp/settings/panes/ShortcutBindingEditor.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

using A = ShortcutAction;
using Slot = ShortcutBindingEditor::Slot;

// The result is dereferenced unchecked, so the text must be a valid encoded chord.
ShortcutChord chord(std::string_view text) { return *ShortcutChord::fromEncoded(text); }
// Builds a chord straight from its parts, for a combination that the model is expected to refuse.
ShortcutChord loose(std::string key, uint32_t modifiers) { return ShortcutChord(key, modifiers); }
std::string title(A action) { return std::string(shortcutActionTitle(action)); }

constexpr Slot kAdd{Slot::Kind::add, 0};
constexpr Slot kLauncher{Slot::Kind::launcher, 0};
Slot at(size_t i) { return {Slot::Kind::chord, i}; }

// `bound` reads the model's effective bindings, defaults included, so an assertion on it does not
// depend on what the editor draws.
struct ShortcutBindingEditorTest : panes_test::PanesFixture, ::testing::Test {
  std::vector<ShortcutChord> bound(A action) const { return panes->shortcuts().bindings(action); }
};

TEST_F(ShortcutBindingEditorTest, AnUnboundActionGrowsItsRowAsChordsAreAdded) {
  ShortcutBindingEditor editor(*panes, A::exportImage, true);
  auto row = editor.content();
  EXPECT_EQ(row.title, title(A::exportImage));
  EXPECT_TRUE(row.chords.empty());
  ASSERT_TRUE(row.add);
  EXPECT_EQ(row.add->title, "Record…");
  EXPECT_EQ(row.add->size, (platform::Size{126, 24}));
  EXPECT_TRUE(row.optionsMenu);
  EXPECT_EQ(row.inset, 12);
  EXPECT_EQ(row.settingsTarget, "shortcut.terminal-export-image");

  editor.record(kAdd, chord("cmd+j"));
  row = editor.content();
  ASSERT_EQ(row.chords.size(), 1u);
  EXPECT_EQ(row.chords[0].recorder.title, "Super+J");
  EXPECT_EQ(row.chords[0].remove.symbol, "minus.circle");
  EXPECT_EQ(row.chords[0].remove.help, "Remove shortcut");
  EXPECT_EQ(row.chords[0].remove.accessibilityLabel, "Remove Super+J for " + title(A::exportImage));
  EXPECT_EQ(row.add->title, "+");
  EXPECT_EQ(row.add->size, (platform::Size{30, 24}));
  EXPECT_FALSE(row.error);

  // The recorder of a chord replaces it; its remove button removes it.
  editor.record(kAdd, chord("shift+cmd+e"));
  // The list is [cmd+j, shift+cmd+e] here; replacing position 0 keeps the order and gives
  // [alt+cmd+e, shift+cmd+e].
  editor.record(at(0), chord("alt+cmd+e"));
  EXPECT_EQ(bound(A::exportImage), (std::vector{chord("alt+cmd+e"), chord("shift+cmd+e")}));
  // After the first removal the second chord moves to position 0, so the same index empties a list
  // of two.
  editor.remove(0);
  editor.remove(0);
  EXPECT_TRUE(bound(A::exportImage).empty());
  // The emptied action keeps an entry with no chords in the overrides; it is not dropped from the
  // table.
  EXPECT_EQ(panes->shortcuts().overrides().at("terminal-export-image"), std::vector<std::string>{});
}

TEST_F(ShortcutBindingEditorTest, RefusalsAreShownWordForWordAndChangeNothing) {
  ShortcutBindingEditor editor(*panes, A::splitDown, true);
  // This is a copy, so comparing it after each refusal shows that the whole settings value stayed
  // the same.
  const auto before = panes->shortcuts();
  struct Case {
    ShortcutChord chord;
    std::string message;
  };
  // The cases are a chord without an accepted modifier, a reserved chord, the action's own default
  // added twice, and a chord that clashes with a different action. In the last one the message
  // still names `splitDown`, because the requested table already contains the new chord there and
  // the first holder in table order is reported.
  for (const auto& c : std::vector<Case>{
           {loose("k", ShortcutChord::option), "Include Ctrl+Shift, Ctrl+Alt or Super in the shortcut, or use Control-Tab."},
           {chord("ctrl+shift+q"), "Ctrl+Shift+Q is reserved for a standard command."},
           {chord("ctrl+alt+shift+d"), "Ctrl+Alt+Shift+D is already assigned to " + title(A::splitDown) + "."},
           {chord("ctrl+shift+w"), "Ctrl+Shift+W is already assigned to " + title(A::splitDown) + "."},
       }) {
    editor.record(kAdd, c.chord);
    EXPECT_EQ(editor.content().error, c.message);
    EXPECT_EQ(panes->shortcuts(), before);
  }
  // The model reported no change for the four refused requests.
  EXPECT_TRUE(shortcutChanges.empty());

  editor.invalidKey();
  EXPECT_EQ(editor.content().error, "Choose a key with Ctrl+Shift, Ctrl+Alt or Super.");
  // Control-Tab passes the chord rule.
  editor.record(kAdd, chord("ctrl+tab"));
  // Only the modifier rule is ruled out here; the chord may still be refused for another reason,
  // such as a clash.
  EXPECT_NE(editor.content().error, "Include Ctrl+Shift, Ctrl+Alt or Super in the shortcut, or use Control-Tab.");
}

// The model checks the table as it would be after the edit, so the action being edited can itself
// be the holder that is named.
TEST_F(ShortcutBindingEditorTest, AClashNamesTheFirstHolderInTableOrder) {
  ShortcutBindingEditor launcher(*panes, A::launcher1, true);
  launcher.record(kLauncher, chord("ctrl+alt+shift+d"));
  EXPECT_EQ(launcher.content().error, "Ctrl+Alt+Shift+D is already assigned to " + title(A::splitDown) + ".");

  launcher.record(kLauncher, chord("cmd+1"));
  ShortcutBindingEditor terminal(*panes, A::exportImage, true);
  // Both actions would hold cmd+1, and `exportImage` comes before `launcher1` in table order, so
  // the message names the row being edited.
  terminal.record(kAdd, chord("cmd+1"));
  EXPECT_EQ(terminal.content().error, "Super+1 is already assigned to " + title(A::exportImage) + ".");
}

TEST_F(ShortcutBindingEditorTest, MessagesLastUntilTheTableChanges) {
  ShortcutBindingEditor split(*panes, A::splitDown, true);
  ShortcutBindingEditor other(*panes, A::exportImage, true);
  split.record(kAdd, chord("ctrl+shift+q"));
  other.record(kAdd, chord("ctrl+shift+q"));
  ASSERT_TRUE(split.content().error);
  ASSERT_TRUE(other.content().error);
  // A refusal elsewhere leaves the table, so the messages stay.
  other.invalidKey();
  // `invalidKey` sets a message in its own editor only and does not touch the table, so the other
  // row has no reason to drop its refusal.
  EXPECT_TRUE(split.content().error);

  // The accepted edit clears this editor's message through the model's empty answer. The other
  // editor clears its own in `content()`, when `refresh` finds the table changed.
  other.record(kAdd, chord("cmd+j"));
  EXPECT_FALSE(other.content().error);
  EXPECT_FALSE(split.content().error);
}

TEST_F(ShortcutBindingEditorTest, ClearKeepsTheDefaultsAwayUntilRestored) {
  ShortcutBindingEditor editor(*panes, A::splitDown, true);
  editor.clear();
  EXPECT_TRUE(bound(A::splitDown).empty());
  EXPECT_EQ(editor.content().add->title, "Record…");

  // Another action takes the default meanwhile: restoring is refused.
  ShortcutBindingEditor other(*panes, A::exportImage, true);
  other.record(kAdd, chord("ctrl+alt+shift+d"));
  // The default of `splitDown` is now held by `exportImage`, so the reset is refused and the
  // cleared state survives.
  editor.restoreDefault();
  EXPECT_EQ(editor.content().error, "Ctrl+Alt+Shift+D is already assigned to " + title(A::exportImage) + ".");
  EXPECT_TRUE(bound(A::splitDown).empty());

  // Clearing the other row frees the chord, after which the same reset succeeds and its empty
  // answer also removes the earlier refusal.
  other.clear();
  editor.restoreDefault();
  EXPECT_EQ(bound(A::splitDown), std::vector{chord("ctrl+alt+shift+d")});
  EXPECT_FALSE(editor.content().error);
}

TEST_F(ShortcutBindingEditorTest, LauncherRowsHoldOneChord) {
  ShortcutBindingEditor editor(*panes, A::launcher3, false);
  auto row = editor.content();
  EXPECT_FALSE(row.title);
  EXPECT_EQ(row.inset, 0);
  ASSERT_TRUE(row.launcherRecorder);
  EXPECT_EQ(row.launcherRecorder->title, "Record…");
  // Launcher recorders are 126 wide even without a title, unlike chord recorders, which narrow to
  // 100.
  EXPECT_EQ(row.launcherRecorder->size, (platform::Size{126, 24}));
  EXPECT_FALSE(row.clear);
  EXPECT_FALSE(row.add);
  EXPECT_FALSE(row.optionsMenu);

  editor.record(kLauncher, chord("cmd+3"));
  editor.record(kLauncher, chord("cmd+4"));
  // The second recording replaces cmd+3; nothing is appended.
  EXPECT_EQ(bound(A::launcher3), std::vector{chord("cmd+4")});
  row = editor.content();
  EXPECT_EQ(row.launcherRecorder->title, "Super+4");
  ASSERT_TRUE(row.clear);
  EXPECT_EQ(row.clear->symbol, "xmark.circle");
  EXPECT_EQ(row.clear->accessibilityLabel, "Clear shortcut for " + title(A::launcher3));
  EXPECT_EQ(row.clear->accessibilityIdentifier, "clear-" + std::string(shortcutActionRawValue(A::launcher3)));
  editor.clear();
  EXPECT_FALSE(editor.content().clear);
}

TEST_F(ShortcutBindingEditorTest, UntitledRowsUseNarrowRecorders) {
  ShortcutBindingEditor editor(*panes, A::splitDown, false);
  auto row = editor.content();
  ASSERT_EQ(row.chords.size(), 1u);
  EXPECT_EQ(row.chords[0].recorder.size, (platform::Size{100, 24}));
  editor.clear();
  // With no chords left the add recorder takes the chord size of an untitled row, not the 30 wide
  // "+" size.
  EXPECT_EQ(editor.content().add->size, (platform::Size{100, 24}));
}

TEST_F(ShortcutBindingEditorTest, AStalePositionDoesNothing) {
  ShortcutBindingEditor editor(*panes, A::splitDown, true);
  // The row is drawn while the default chord exists, so its slot points at position 0. After
  // `clear` the list has size 0, and both edits return before asking the model.
  const auto row = editor.content();
  editor.clear();
  editor.record(row.chords[0].recorder.slot, chord("cmd+j"));
  editor.remove(0);
  EXPECT_TRUE(bound(A::splitDown).empty());
  EXPECT_FALSE(editor.content().error);
  // The single change is the one from `clear`.
  EXPECT_EQ(shortcutChanges.size(), 1u);
}

TEST_F(ShortcutBindingEditorTest, RecordersDriveTheEditorAndTheHint) {
  ShortcutBindingEditor editor(*panes, A::exportImage, true);
  // The adapter keeps its own copy of the add slot, so it outlives the temporary row it was made
  // from.
  auto adapter = editor.recorder(*editor.content().add);
  EXPECT_EQ(adapter.title, "Record…");
  adapter.onRecordingChange(true);
  EXPECT_EQ(editor.content().hint, "Press shortcut · Esc to cancel");
  adapter.onRecordingChange(false);
  adapter.onRecord(chord("cmd+j"));
  EXPECT_FALSE(editor.content().hint);
  EXPECT_EQ(bound(A::exportImage), std::vector{chord("cmd+j")});
  // The row now has a chord, yet the old adapter still reaches the editor, since it is tied to the
  // editor's life and not to one drawing.
  adapter.onInvalid();
  EXPECT_EQ(editor.content().error, "Choose a key with Ctrl+Shift, Ctrl+Alt or Super.");
}

// The adapter outlives its editor on purpose. Its callbacks hold a raw `this`, so the expired
// `alive_` is what keeps them from touching the destroyed object.
TEST_F(ShortcutBindingEditorTest, AGoneEditorIgnoresItsRecorders) {
  auto editor = std::make_unique<ShortcutBindingEditor>(*panes, A::exportImage, true);
  const auto adapter = editor->recorder(*editor->content().add);
  editor.reset();
  adapter.onRecordingChange(true);
  adapter.onRecord(chord("cmd+j"));
  adapter.onInvalid();
  EXPECT_TRUE(bound(A::exportImage).empty());
}

}  // namespace
}  // namespace orvane
