/*
 * Checks the exact bytes the kitty encoder produces, through tables that pair an event and options
 * with the expected string. The tests add flags in stages: disambiguation alone, then event types,
 * then all keys with alternates and text. Small helpers derive releases, repeats and composing
 * events from a press. Expected modifier values follow 1 plus the modifier weights, so 5 is ctrl
 * and 2 is shift.
 */
#include "engine/runtime/key_encode_kitty.h"

#include <gtest/gtest.h>

#include "engine/runtime/key_encode_test_util.h"

namespace plinket::runtime {
namespace {

using input::Key;
using input::kModAlt;
using input::kModCapsLock;
using input::kModCtrl;
using input::kModShift;
using input::kModSuper;

// The other options keep their defaults, so alt composes text unless a case builds its options by
// hand.
constexpr KeyEncodeOptions flags(uint8_t kitty) { return {.kitty_flags = kitty}; }

constexpr uint8_t k1 = kKittyDisambiguate;
constexpr uint8_t k2 = kKittyReportEvents;
constexpr uint8_t k4 = kKittyReportAlternates;
constexpr uint8_t k8 = kKittyReportAll;
// Paired with k8 in these cases, because without report-all an unmodified 'a' goes out as raw text
// and has no text field.
constexpr uint8_t k16 = kKittyReportText;

KeyEvent release(KeyEvent event) { return key_with_action(event, KeyAction::release); }
KeyEvent repeat(KeyEvent event) { return key_with_action(event, KeyAction::repeat); }
// Works on a copy and leaves the action alone, so a composing press stays a press.
KeyEvent composing(KeyEvent event) {
  event.composing = true;
  return event;
}

void expect_cases(std::initializer_list<KeyEncodeCase> cases) {
  // EXPECT_EQ carries on after a mismatch, so one run shows each failing row, identified by its
  // name.
  for (const KeyEncodeCase& c : cases) EXPECT_EQ(key_encoded(c.event, c.options), c.expected) << c.name;
}

// With only this flag, typing stays raw and a code appears once a modifier is left unconsumed:
// ctrl+a is 97 with 1 + 4 = 5. Escape is the exception, since its control byte does not count as
// plain text. Modifier keys, releases and composing events stay silent, and a key without a code
// falls back to its text even with ctrl held.
TEST(KeyEncodeKittyTest, Disambiguate) {
  expect_cases({
      {"escape", key_press(Key::escape, "\x1b"), flags(k1), "\x1b[27u"},
      {"a", key_press(Key::key_a, "a", 0, 'a'), flags(k1), "a"},
      {"ctrl+a", key_press(Key::key_a, "a", kModCtrl, 'a'), flags(k1), "\x1b[97;5u"},
      {"enter", key_press(Key::enter, "\r"), flags(k1), "\r"},
      {"shift+enter", key_press(Key::enter, "\r", kModShift), flags(k1), "\x1b[13;2u"},
      {"ctrl+enter", key_press(Key::enter, "\r", kModCtrl), flags(k1), "\x1b[13;5u"},
      {"tab", key_press(Key::tab, "\t"), flags(k1), "\t"},
      {"backspace", key_press(Key::backspace, "\x7f"), flags(k1), "\x7f"},
      {"backspace with printable text", key_press(Key::backspace, "x"), flags(k1), ""},
      {"enter with an input method's text", key_press(Key::enter, "\xe4\xbd\xa0"), flags(k1), "\xe4\xbd\xa0"},
      {"up", key_press(Key::arrow_up), flags(k1), "\x1b[A"},
      {"shift+up", key_press(Key::arrow_up, {}, kModShift), flags(k1), "\x1b[1;2A"},
      {"f1", key_press(Key::f1), flags(k1), "\x1b[P"},
      {"f5", key_press(Key::f5), flags(k1), "\x1b[15~"},
      {"alt+f5", key_press(Key::f5, {}, kModAlt), flags(k1), "\x1b[15;3~"},
      {"f13", key_press(Key::f13), flags(k1), "\x1b[57376u"},
      {"menu", key_press(Key::context_menu), flags(k1), "\x1b[57363u"},
      {"ctrl+menu", key_press(Key::context_menu, {}, kModCtrl), flags(k1), "\x1b[57363;5u"},
      {"numpad 1", key_press(Key::numpad_1, "1"), flags(k1), "1"},
      {"shift alone", key_press(Key::shift_left, {}, kModShift), flags(k1), ""},
      {"shifted text was typed",
       key_press(Key::key_a, "A", kModShift, 'a'),
       {.kitty_flags = k1},
       "\x1b[97;2u"},
      {"a key without a code", key_press(Key::unidentified, "\xc3\xa9", kModCtrl), flags(k1), "\xc3\xa9"},
      {"a release", release(key_press(Key::key_a, "a", 0, 'a')), flags(k1), ""},
      {"composing", composing(key_press(Key::key_a, "a", 0, 'a')), flags(k1), ""},
  });
  // The same event as the row where shift stays unconsumed and gives 97;2u. Marking shift as
  // consumed leaves no modifiers, so the raw 'A' is expected instead.
  KeyEvent shifted = key_press(Key::key_a, "A", kModShift, 'a');
  shifted.consumed_mods = kModShift;
  expect_cases({{"shift used up by the text", shifted, flags(k1), "A"}});
}

// The two sequence forms treat a press differently: up writes its type, 1;1:1A, while delete
// leaves it out, 3~. Releasing enter is silent until k8 joins k2, and a release with neither a
// code nor a modifier sends nothing, even though the event carries text.
TEST(KeyEncodeKittyTest, EventTypes) {
  expect_cases({
      {"release a", release(key_press(Key::key_a, "a", 0, 'a')), flags(k1 | k2), "\x1b[97;1:3u"},
      {"repeat a", repeat(key_press(Key::key_a, "a", kModCtrl, 'a')), flags(k1 | k2), "\x1b[97;5:2u"},
      {"press a is text", key_press(Key::key_a, "a", 0, 'a'), flags(k1 | k2), "a"},
      {"release enter", release(key_press(Key::enter, "\r")), flags(k1 | k2), ""},
      {"release enter, all keys", release(key_press(Key::enter, "\r")), flags(k1 | k2 | k8), "\x1b[13;1:3u"},
      {"release backspace", release(key_press(Key::backspace)), flags(k2), ""},
      {"press up", key_press(Key::arrow_up), flags(k1 | k2), "\x1b[1;1:1A"},
      {"release ctrl+up", release(key_press(Key::arrow_up, {}, kModCtrl)), flags(k1 | k2), "\x1b[1;5:3A"},
      {"press delete", key_press(Key::delete_), flags(k1 | k2), "\x1b[3~"},
      {"a release without a code", release(key_press(Key::unidentified, "x")), flags(k2), ""},
  });
}

// Report-all turns even a plain 'a' or enter into a code. The alternates rows use U+0444, decimal
// 1092, on the key that prints 'a' on a US keyboard: with shift the text is U+0424, decimal 1060,
// so code, shifted key and US key read 1092:1060:97. Caps lock adds 64, which makes 65.
TEST(KeyEncodeKittyTest, AllKeysAlternatesAndText) {
  // In the text rows, ctrl and super remove the text field but keep their modifier value, 5 and 9.
  // A release drops the text as well, while a repeat keeps it after the event type, as in
  // 97;1:2;97u.
  expect_cases({
      {"shift left", key_press(Key::shift_left, {}, kModShift), flags(k8), "\x1b[57441;2u"},
      {"caps lock", key_press(Key::caps_lock, {}, kModCapsLock), flags(k8), "\x1b[57358;65u"},
      {"a", key_press(Key::key_a, "a", 0, 'a'), flags(k8), "\x1b[97u"},
      {"enter", key_press(Key::enter, "\r"), flags(k8), "\x1b[13u"},
      {"shift+a with alternates", key_press(Key::key_a, "A", kModShift, 'a'), flags(k4 | k8),
       "\x1b[97:65;2u"},
      {"another layout's key with its US key", key_press(Key::key_a, "\xd1\x84", 0, 0x444), flags(k4 | k8),
       "\x1b[1092::97u"},
      {"shifted on another layout", key_press(Key::key_a, "\xd0\xa4", kModShift, 0x444), flags(k4 | k8),
       "\x1b[1092:1060:97;2u"},
      {"no text: the US key", key_press(Key::key_a, {}, kModCtrl, 0x444), flags(k4 | k8), "\x1b[1092::97;5u"},
      {"two codepoints: no US key", key_press(Key::key_a, "\xd1\x84\xd1\x84", 0, 0x444), flags(k4 | k8),
       "\x1b[1092u"},
      {"invalid text: no alternates", key_press(Key::key_a, "\xff", kModShift, 0x444), flags(k4 | k8),
       "\x1b[1092;2u"},
      {"text", key_press(Key::key_a, "a", 0, 'a'), flags(k8 | k16), "\x1b[97;;97u"},
      {"shifted text", key_press(Key::key_a, "A", kModShift, 'a'), flags(k8 | k16), "\x1b[97;2;65u"},
      {"text with a repeat", repeat(key_press(Key::key_a, "a", 0, 'a')), flags(k2 | k8 | k16),
       "\x1b[97;1:2;97u"},
      {"no text on release", release(key_press(Key::key_a, "a", 0, 'a')), flags(k2 | k8 | k16),
       "\x1b[97;1:3u"},
      {"no text with ctrl", key_press(Key::key_a, "a", kModCtrl, 'a'), flags(k8 | k16), "\x1b[97;5u"},
      {"no text with super", key_press(Key::key_a, "a", kModSuper, 'a'), flags(k8 | k16), "\x1b[97;9u"},
      {"text of several codepoints", key_press(Key::key_a, "ab", 0, 'a'), flags(k8 | k16), "\x1b[97;;97:98u"},
  });
  // The text is U+222B, decimal 8747. Alt is reported as 1 + 2 = 3 under both option values; the
  // option decides only whether the text field survives.
  KeyEvent composing_alt = key_press(Key::key_b, "\xe2\x88\xab", kModAlt, 'b');
  // During composition the shift key is still reported under report-all, while the letter, which
  // also has a code, is not.
  expect_cases({
      {"composing alt keeps the text", composing_alt, flags(k8 | k16), "\x1b[98;3;8747u"},
      {"alt as alt drops it",
       composing_alt,
       {.option_as_alt = OptionAsAlt::true_, .kitty_flags = k8 | k16},
       "\x1b[98;3u"},
      {"composing: modifier keys only", composing(key_press(Key::shift_left, {}, kModShift)), flags(k8),
       "\x1b[57441;2u"},
      {"composing: others not", composing(key_press(Key::key_a, "a", 0, 'a')), flags(k8), ""},
  });
}

}  // namespace
}  // namespace plinket::runtime
