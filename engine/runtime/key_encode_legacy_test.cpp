/*
 * Feeds rows of key events and options to the legacy encoder and compares the exact bytes it
 * writes. Each test groups the rows of one stage of the encoder and hands them to a shared runner,
 * which gives every row a fresh growing writer, so no row sees another's output. The option sets
 * are constants named once and reused by the rows. Rows next to each other often differ in one
 * modifier or option, which shows what that input alone decides.
 */
#include "engine/runtime/key_encode_legacy.h"

#include <gtest/gtest.h>

#include "engine/runtime/key_encode_test_util.h"

namespace plinket::runtime {
namespace {

using input::Key;
using input::kModAlt;
using input::kModCapsLock;
using input::kModCtrl;
using input::kModShift;
using input::kModSideAlt;
using input::kModSuper;

// All defaults: no terminal mode is on, and alt_esc_prefix is off too.
constexpr KeyEncodeOptions kPlain{};
constexpr KeyEncodeOptions kCursorApp{.cursor_key_application = true};
constexpr KeyEncodeOptions kKeypadApp{.keypad_key_application = true};
// The numpad 5 row carries no num lock modifier and still gets "5", so this option cancels
// application mode by itself.
constexpr KeyEncodeOptions kKeypadAppIgnored{.keypad_key_application = true,
                                             .ignore_keypad_with_numlock = true};
constexpr KeyEncodeOptions kBackarrow{.backarrow_key_mode = true};
constexpr KeyEncodeOptions kLevel2{.modify_other_keys_2 = true};
// The four alt sets turn on alt_esc_prefix as well, since both are needed for an ESC: the "no
// prefix mode" row counts alt as alt and still writes a bare "b".
constexpr KeyEncodeOptions kAltTrue{.option_as_alt = OptionAsAlt::true_, .alt_esc_prefix = true};
constexpr KeyEncodeOptions kAltFalse{.option_as_alt = OptionAsAlt::false_, .alt_esc_prefix = true};
constexpr KeyEncodeOptions kAltLeft{.option_as_alt = OptionAsAlt::left, .alt_esc_prefix = true};
constexpr KeyEncodeOptions kAltRight{.option_as_alt = OptionAsAlt::right, .alt_esc_prefix = true};

// Returns void because ASSERT_TRUE leaves the function it stands in. An encoder error therefore
// ends the remaining rows of this call, while the calling test goes on.
void expect_cases(std::initializer_list<KeyEncodeCase> cases) {
  for (const KeyEncodeCase& c : cases) {
    ByteWriterGrowing growing(c_allocator());
    ASSERT_TRUE(key_encode_legacy(growing.writer, c.event, c.options)) << c.name;
    // A mismatch is reported under the row's name and the loop continues. The text is read before
    // the writer's memory is freed.
    EXPECT_EQ(byte_writer_growing_text(growing), c.expected) << c.name;
    byte_writer_growing_free(growing);
  }
}

// The modifier parameter is 1 plus shift 1, alt 2, ctrl 4 and super 8: ctrl+alt+left gives 1 + 4 +
// 2 = 7, super+shift gives 1 + 8 + 1 = 10. A modified arrow keeps the CSI form even with
// application cursor keys, as the SS3 form is used for the bare key.
TEST(KeyEncodeLegacyTest, FunctionKeys) {
  // ctrl+f3 is 13;5~ and not the 1;5R that the pattern of shift+f1 would suggest, which has the
  // shape of a cursor position report. The text of the f6 row is the private-use codepoint U+F707,
  // and it must not reach the output.
  expect_cases({
      {"up", key_press(Key::arrow_up), kPlain, "\x1b[A"},
      {"up, application cursor keys", key_press(Key::arrow_up), kCursorApp, "\x1bOA"},
      {"shift+up", key_press(Key::arrow_up, {}, kModShift), kPlain, "\x1b[1;2A"},
      {"shift+up, application cursor keys", key_press(Key::arrow_up, {}, kModShift), kCursorApp, "\x1b[1;2A"},
      {"ctrl+alt+left", key_press(Key::arrow_left, {}, kModCtrl | kModAlt), kPlain, "\x1b[1;7D"},
      {"super+shift+numpad home", key_press(Key::numpad_home, {}, kModSuper | kModShift), kPlain,
       "\x1b[1;10H"},
      {"end, application", key_press(Key::end), kCursorApp, "\x1bOF"},
      {"numpad begin", key_press(Key::numpad_begin), kPlain, "\x1b[E"},
      {"delete", key_press(Key::delete_), kPlain, "\x1b[3~"},
      {"ctrl+page down", key_press(Key::page_down, {}, kModCtrl), kPlain, "\x1b[6;5~"},
      {"context menu", key_press(Key::context_menu), kPlain, "\x1b[29~"},
      {"f1", key_press(Key::f1), kPlain, "\x1bOP"},
      {"shift+f1", key_press(Key::f1, {}, kModShift), kPlain, "\x1b[1;2P"},
      {"ctrl+f3", key_press(Key::f3, {}, kModCtrl), kPlain, "\x1b[13;5~"},
      {"f5", key_press(Key::f5), kPlain, "\x1b[15~"},
      {"alt+f12", key_press(Key::f12, {}, kModAlt), kPlain, "\x1b[24;3~"},
      {"f13", key_press(Key::f13), kPlain, "\x1b[25~"},
      {"f25", key_press(Key::f25), kPlain, "\x1b[46~"},
      {"f6 with function-key text", key_press(Key::f6, "\xef\x9c\x87"), kPlain, "\x1b[17~"},
  });
}

// In application mode a digit becomes SS3 and the letter that far after 'p', so 5 gives 'u'. Shift
// puts its parameter 2 between the O and the letter. In numeric mode the key falls through to its
// text, and ctrl+numpad add still writes "+", which has no control byte.
TEST(KeyEncodeLegacyTest, Keypad) {
  expect_cases({
      {"numpad 5, application keypad", key_press(Key::numpad_5, "5"), kKeypadApp, "\x1bOu"},
      {"numpad 5, application keypad ignored with numlock", key_press(Key::numpad_5, "5"), kKeypadAppIgnored,
       "5"},
      {"numpad 5, numeric", key_press(Key::numpad_5, "5"), kPlain, "5"},
      {"shift+numpad 0, application", key_press(Key::numpad_0, "0", kModShift), kKeypadApp, "\x1bO2p"},
      {"ctrl+numpad add, numeric", key_press(Key::numpad_add, "+", kModCtrl), kPlain, "+"},
      {"numpad enter, application", key_press(Key::numpad_enter, "\r"), kKeypadApp, "\x1bOM"},
      {"numpad enter, numeric", key_press(Key::numpad_enter, "\r"), kPlain, "\r"},
  });
}

// Ctrl picks the other of 0x7f and 0x08 for backspace, and backarrow mode swaps the two, so both
// together give 0x7f again. Alt puts ESC in front here even though kPlain leaves alt_esc_prefix
// off. Printable text replaces escape's own byte, but makes backspace write nothing. Ctrl+enter
// uses 27;5;13~ without level 2: 5 is 1 + ctrl 4, and 13 is the carriage return.
TEST(KeyEncodeLegacyTest, EscapeEnterTabBackspace) {
  expect_cases({
      {"escape", key_press(Key::escape, "\x1b"), kPlain, "\x1b"},
      {"alt+escape", key_press(Key::escape, "\x1b", kModAlt), kPlain, "\x1b\x1b"},
      {"alt+escape, level 2", key_press(Key::escape, "\x1b", kModAlt), kLevel2, "\x1b[27;3;27~"},
      {"escape with printable text", key_press(Key::escape, "x"), kPlain, "x"},
      {"enter", key_press(Key::enter, "\r"), kPlain, "\r"},
      {"alt+enter", key_press(Key::enter, "\r", kModAlt), kPlain, "\x1b\r"},
      {"ctrl+enter", key_press(Key::enter, "\r", kModCtrl), kPlain, "\x1b[27;5;13~"},
      {"tab", key_press(Key::tab, "\t"), kPlain, "\t"},
      {"shift+tab", key_press(Key::tab, "\t", kModShift), kPlain, "\x1b[Z"},
      {"shift+tab, level 2", key_press(Key::tab, "\t", kModShift), kLevel2, "\x1b[27;2;9~"},
      {"alt+tab", key_press(Key::tab, "\t", kModAlt), kPlain, "\x1b\t"},
      {"ctrl+tab", key_press(Key::tab, "\t", kModCtrl), kPlain, "\x1b[27;5;9~"},
      {"backspace", key_press(Key::backspace, "\x7f"), kPlain, "\x7f"},
      {"backspace, backarrow mode", key_press(Key::backspace, "\x7f"), kBackarrow, "\x08"},
      {"ctrl+backspace", key_press(Key::backspace, "\x08", kModCtrl), kPlain, "\x08"},
      {"ctrl+backspace, backarrow mode", key_press(Key::backspace, {}, kModCtrl), kBackarrow, "\x7f"},
      {"ctrl+backspace, level 2", key_press(Key::backspace, {}, kModCtrl), kLevel2, "\x08"},
      {"alt+backspace", key_press(Key::backspace, {}, kModAlt), kPlain, "\x1b\x7f"},
      {"ctrl+alt+backspace", key_press(Key::backspace, {}, kModCtrl | kModAlt), kPlain, "\x1b\x08"},
      {"ctrl+shift+backspace", key_press(Key::backspace, {}, kModCtrl | kModShift), kPlain, "\x08"},
      {"shift+backspace", key_press(Key::backspace, {}, kModShift), kPlain, "\x7f"},
      {"shift+backspace, level 2", key_press(Key::backspace, {}, kModShift), kLevel2, "\x1b[27;2;127~"},
      {"backspace with printable text", key_press(Key::backspace, "x"), kPlain, ""},
  });
}

// A letter's control byte is its low five bits: 'c' is 0x63, giving 0x03. Ctrl+i and ctrl+[ would
// give 0x09 and 0x1b, the bytes of tab and escape, so they go out as CSI u. Where the text is not
// ASCII, the US character of the physical key decides, and key_a with a Cyrillic text gives 0x01.
// In the last row 196 is the codepoint of the shifted text, and 7 is 1 + 2 + 4, with shift left
// out.
TEST(KeyEncodeLegacyTest, ControlCharacters) {
  // The NUL rows give their length, since a view built from the literal alone would stop at the
  // NUL and be empty.
  expect_cases({
      {"ctrl+c", key_press(Key::key_c, "c", kModCtrl, 'c'), kPlain, "\x03"},
      {"ctrl+c, caps lock", key_press(Key::key_c, "C", kModCtrl | kModCapsLock, 'c'), kPlain, "\x03"},
      {"ctrl+shift+c", key_press(Key::key_c, "C", kModCtrl | kModShift, 'c'), kPlain, "\x1b[99;6u"},
      {"ctrl+i has no control byte", key_press(Key::key_i, "i", kModCtrl, 'i'), kPlain, "\x1b[105;5u"},
      {"ctrl+[ has none either", key_press(Key::bracket_left, "[", kModCtrl, '['), kPlain, "\x1b[91;5u"},
      {"ctrl+space", key_press(Key::space, " ", kModCtrl, ' '), kPlain, std::string_view{"\x00", 1}},
      {"ctrl+2", key_press(Key::digit_2, "2", kModCtrl, '2'), kPlain, std::string_view{"\x00", 1}},
      {"ctrl+/", key_press(Key::slash, "/", kModCtrl, '/'), kPlain, "\x1f"},
      {"ctrl+shift+/ (text ?)", key_press(Key::slash, "?", kModCtrl | kModShift, '/'), kPlain, "\x7f"},
      {"ctrl+alt+c", key_press(Key::key_c, "c", kModCtrl | kModAlt, 'c'), kPlain, "\x1b\x03"},
      {"ctrl+c, no text: the US key", key_press(Key::key_c, {}, kModCtrl), kPlain, "\x03"},
      {"ctrl on another layout: the US key", key_press(Key::key_a, "\xd1\x84", kModCtrl, 0x444), kPlain,
       "\x01"},
      {"ctrl+a key without a US character", key_press(Key::unidentified, "\xc3\xa4", kModCtrl, 0xE4), kPlain,
       "\x1b[228;5u"},
      {"ctrl+alt+shift+key, text one codepoint",
       key_press(Key::key_a, "\xc3\x84", kModCtrl | kModAlt | kModShift, 0xE4), kPlain, "\x1b[196;7u"},
  });
}

// The form is CSI 27;modifiers;codepoint~, with the codepoint taken from the text: ctrl+shift+1
// sends 33 for "!". Shift alone changes letters and space but leaves "!" as text. Alt is reported
// only where option_as_alt lets it count.
TEST(KeyEncodeLegacyTest, ModifyOtherKeysLevel2) {
  expect_cases({
      {"shift+a", key_press(Key::key_a, "A", kModShift, 'a'), kLevel2, "\x1b[27;2;65~"},
      {"ctrl+shift+1", key_press(Key::digit_1, "!", kModCtrl | kModShift, '1'), kLevel2, "\x1b[27;6;33~"},
      {"shift+1 stays text", key_press(Key::digit_1, "!", kModShift, '1'), kLevel2, "!"},
      {"shift+space", key_press(Key::space, " ", kModShift, ' '), kLevel2, "\x1b[27;2;32~"},
      {"plain a", key_press(Key::key_a, "a", 0, 'a'), kLevel2, "a"},
      {"composing alt drops out", key_press(Key::key_a, "\xc3\xa5", kModAlt, 'a'), kLevel2, "\xc3\xa5"},
      {"alt that counts",
       key_press(Key::key_b, "b", kModAlt, 'b'),
       {.option_as_alt = OptionAsAlt::true_, .modify_other_keys_2 = true},
       "\x1b[27;3;98~"},
      {"invalid text is written raw", key_press(Key::key_a, "\xff", kModShift), kLevel2, "\xff"},
  });
}

TEST(KeyEncodeLegacyTest, AltAndText) {
  // The side bit marks the right alt; kModAlt without it is the left one.
  const input::Mods right_alt = kModAlt | kModSideAlt;
  // With alt counting, a text longer than one byte gives way to the unshifted key, so "\xc3\xa9"
  // on key_e sends ESC and "e". With no unshifted codepoint the ESC goes before the text itself.
  // 0xD800 is a surrogate and has no UTF-8 form, so that row writes its text with no ESC.
  expect_cases({
      {"alt+b as alt", key_press(Key::key_b, "b", kModAlt, 'b'), kAltTrue,
       "\x1b"
       "b"},
      {"alt+b composing", key_press(Key::key_b, "\xe2\x88\xab", kModAlt, 'b'), kAltFalse, "\xe2\x88\xab"},
      {"left alt as alt", key_press(Key::key_b, "b", kModAlt, 'b'), kAltLeft,
       "\x1b"
       "b"},
      {"right alt composes under left", key_press(Key::key_b, "b", right_alt, 'b'), kAltLeft, "b"},
      {"right alt as alt", key_press(Key::key_b, "b", right_alt, 'b'), kAltRight,
       "\x1b"
       "b"},
      {"left alt composes under right", key_press(Key::key_b, "b", kModAlt, 'b'), kAltRight, "b"},
      {"no prefix mode",
       key_press(Key::key_b, "b", kModAlt, 'b'),
       {.option_as_alt = OptionAsAlt::true_},
       "b"},
      {"alt with longer text uses the unshifted key", key_press(Key::key_e, "\xc3\xa9", kModAlt, 'e'),
       kAltTrue,
       "\x1b"
       "e"},
      {"alt without an unshifted key prefixes the text", key_press(Key::unidentified, "\xc3\xa9", kModAlt),
       kAltTrue, "\x1b\xc3\xa9"},
      {"a surrogate unshifted key falls back to the text", key_press(Key::key_a, "ab", kModAlt, 0xD800),
       kAltTrue, "ab"},
      {"super+a", key_press(Key::key_a, "a", kModSuper, 'a'), kPlain, ""},
      {"no text", key_press(Key::shift_left, {}, kModShift), kPlain, ""},
      {"plain text", key_press(Key::unidentified, "\xe4\xbd\xa0\xe5\xa5\xbd"), kPlain,
       "\xe4\xbd\xa0\xe5\xa5\xbd"},
      {"release", key_with_action(key_press(Key::key_a, "a"), KeyAction::release), kPlain, ""},
  });
  KeyEvent composing = key_press(Key::key_a, "a");
  // Set by hand, as key_press has no parameter for it. The event keeps its text "a", so the empty
  // output is due to this flag alone.
  composing.composing = true;
  expect_cases({{"composing", composing, kPlain, ""}});
  KeyEvent consumed = key_press(Key::key_b, "b", kModAlt, 'b');
  // The same event as the "alt+b as alt" row except for this field: an alt already spent on
  // producing the text must not add an ESC.
  consumed.consumed_mods = kModAlt;
  expect_cases({{"alt used up by the layout", consumed, kAltTrue, "b"}});
}

}  // namespace
}  // namespace plinket::runtime
