/*
 * Checks how a chord is made by construction, from a key event and from settings text, and how it
 * is written out again. The longer tests run tables of cases: a row's input becomes a chord, whose
 * text, label, menu key or engine trigger is compared with the row. Several checks rest on
 * encoded() and fromEncoded() not being inverse for every chord, because construction and events
 * accept chords whose text the parser refuses.
 */
#include "OrvaneApp/settings/model/ShortcutChord.h"

#include <gtest/gtest.h>

#include "platform/appkit/TextInputClient.h"

namespace orvane {
namespace {

using C = ShortcutChord;
constexpr uint32_t kCmd = C::command;
constexpr uint32_t kShift = C::shift;
constexpr uint32_t kCtrl = C::control;
constexpr uint32_t kAlt = C::option;
constexpr uint32_t kFn = C::function;

// Puts the same text in both character fields, so these cases cannot tell which of the two
// fromEvent() reads.
platform::Event keyEvent(platform::EventType type, uint16_t code, std::string unmodified, uint32_t flags) {
  platform::Event event;
  event.type = type;
  event.key.keyCode = code;
  event.key.characters = unmodified;
  event.key.charactersIgnoringModifiers = unmodified;
  event.key.modifierFlags = flags;
  return event;
}

TEST(ShortcutChord, ConstructionNormalises) {
  // Caps Lock lies outside modifierMask, so it is cut away and Command alone is left.
  const C upper("K", kCmd | platform::kModifierCapsLock);
  EXPECT_EQ(upper.key, "k");
  EXPECT_EQ(upper.modifiers, kCmd);
  // Function is dropped beside a special key, so both sides are the same chord; the next check
  // shows it kept on an ordinary key.
  EXPECT_EQ(C("left", kFn | kCmd), C("left", kCmd));
  EXPECT_EQ(C("f", kFn).modifiers, kFn);
}

TEST(ShortcutChord, EventsGiveChordsOnlyForKeyDownOfOneAsciiCharacter) {
  using T = platform::EventType;
  EXPECT_FALSE(C::fromEvent(keyEvent(T::keyUp, 38, "a", kCmd)));
  EXPECT_FALSE(C::fromEvent(keyEvent(T::flagsChanged, 50, "", kShift)));
  // F5 types a private-use character of three bytes.
  EXPECT_FALSE(C::fromEvent(keyEvent(T::keyDown, 71, "\uF708", kCmd)));
  // Without a character an ordinary key gives nothing, whereas the Up key (code 111) in the table
  // below gives a chord although its text is empty.
  EXPECT_FALSE(C::fromEvent(keyEvent(T::keyDown, 38, "", kCmd)));
  EXPECT_FALSE(C::fromEvent(keyEvent(T::keyDown, 47, "ö", kCmd)));

  struct Case {
    uint16_t code;
    std::string unmodified;
    uint32_t flags;
    std::string encoded;
  };
  // A shifted letter arrives as "D" and comes out as "d" with Shift kept as a flag, and the two
  // Enter keys give the same name.
  const Case cases[] = {
      {23, "\t", kCtrl | kShift, "ctrl+shift+tab"},
      {34, "[", kShift | kCmd, "shift+cmd+["},
      {104, "\r", kCmd, "cmd+enter"},  // keypad Enter
      {36, "\r", kShift | kCmd, "shift+cmd+enter"},
      {9, "\x1b", kCmd, "cmd+escape"},
      {65, " ", kAlt | kCmd, "alt+cmd+space"},
      {111, "", kAlt | kCmd | platform::kModifierCapsLock, "alt+cmd+up"},
      {40, "D", kShift | kCmd, "shift+cmd+d"},
  };
  for (const auto& c : cases) {
    const auto chord = C::fromEvent(keyEvent(T::keyDown, c.code, c.unmodified, c.flags));
    ASSERT_TRUE(chord) << c.encoded;
    EXPECT_EQ(chord->encoded(), c.encoded);
  }
  // Delete types DEL: a chord, but one whose text does not parse back.
  const auto del = C::fromEvent(keyEvent(T::keyDown, 22, "\x7f", kCmd));
  ASSERT_TRUE(del);
  EXPECT_FALSE(C::fromEncoded(del->encoded()));
}

TEST(ShortcutChord, SettingsTextParsesInAnyOrderAndEncodesInOne) {
  EXPECT_EQ(C::fromEncoded("cmd+shift+k"), C::fromEncoded("shift+cmd+k"));
  // Modifiers are written as Ctrl, Alt, Shift, Cmd, whatever order they were read in.
  EXPECT_EQ(C::fromEncoded("cmd+shift+k")->encoded(), "shift+cmd+k");
  EXPECT_EQ(C("left", kAlt | kShift | kCmd).encoded(), "alt+shift+cmd+left");
  // With no modifiers the separator still stands before the key, and the parser refuses such text,
  // as "+k" below shows.
  EXPECT_EQ(C("d", 0).encoded(), "+d");

  // The parser is stricter than the constructor: capitals and repeated modifiers fail instead of
  // being normalised. Ctrl alone passes with Tab but not with a letter or digit, and Alt+Shift
  // without Ctrl or Command is not enough.
  for (auto text : {"cmd+K", "Cmd+k", "cmd+cmd+k", "cmd+ab", "shift+k", "ctrl+k", "fn+up", "tab", "shift+tab",
                    "cmd+", "cmd+ ", "cmd++", "", "+k", "cmd++k", "cmd+\x7f", "cmd+é", "super+k", "alt+shift+k", "ctrl+1"})
    EXPECT_FALSE(C::fromEncoded(text)) << text;
  const std::pair<const char*, C> accepted[] = {
      {"ctrl+tab", C("tab", kCtrl)},
      {"ctrl+alt+shift+tab", C("tab", kCtrl | kAlt | kShift)},
      // The desktop's own chords: Ctrl with Shift or Alt.
      {"ctrl+shift+t", C("t", kCtrl | kShift)},
      {"ctrl+alt+[", C("[", kCtrl | kAlt)},
      {"fn+f", C("f", kFn)},
      {"fn+shift+1", C("1", kFn | kShift)},
      {"cmd+escape", C("escape", kCmd)},
      {"cmd+=", C("=", kCmd)},
      {"shift+cmd+\\", C("\\", kShift | kCmd)},
  };
  for (const auto& [text, chord] : accepted) EXPECT_EQ(C::fromEncoded(text), chord) << text;
}

TEST(ShortcutChord, LabelsMenuKeysAndEngineTriggers) {
  struct Case {
    const char* text;
    const char* label;
    const char* menuKey;
    std::optional<std::string> plinketKey;
  };
  // Settings text says cmd where labels and triggers say Super. Shift turns the menu key "d" into
  // "D" but leaves "[" as it is.
  const Case cases[] = {
      {"ctrl+shift+cmd+d", "Ctrl+Shift+Super+D", "D", "ctrl+shift+super+d"},
      {"alt+cmd+space", "Alt+Super+Space", " ", "alt+super+space"},
      {"cmd+[", "Super+[", "[", "super+["},
      {"shift+cmd+[", "Shift+Super+[", "[", "shift+super+["},
      {"ctrl+tab", "Ctrl+⇥", "\t", "ctrl+tab"},
      {"ctrl+shift+tab", "Ctrl+Shift+⇥", "\t", "ctrl+shift+tab"},
      {"fn+f", "Fn+F", "f", std::nullopt},
      {"ctrl+shift+=", "Ctrl+Shift+=", "=", "ctrl+shift+="},
      {"cmd+space", "Super+Space", " ", "super+space"},
      {"ctrl+alt+up", "Ctrl+Alt+↑", "\uF700", "ctrl+alt+up"},
      {"alt+cmd+left", "Alt+Super+←", "\uF702", "alt+super+left"},
      {"shift+cmd+enter", "Shift+Super+↩", "\r", "shift+super+enter"},
      {"cmd+end", "Super+↘", "\uF72B", "super+end"},
  };
  for (const auto& c : cases) {
    const auto chord = C::fromEncoded(c.text);
    ASSERT_TRUE(chord) << c.text;
    EXPECT_EQ(chord->label(), c.label) << c.text;
    EXPECT_EQ(chord->menuKey(), c.menuKey) << c.text;
    EXPECT_EQ(chord->plinketKey(), c.plinketKey) << c.text;
  }
}

}  // namespace
}  // namespace orvane
