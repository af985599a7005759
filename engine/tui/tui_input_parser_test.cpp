/*
 * Feeds literal terminal bytes to the parser and checks both the event and the number of bytes
 * taken, since a wrong count would corrupt whatever is read next. Most tests are tables run by
 * expect_cases through one parser that has neither a Tui nor a paste allocator. Cursor positions
 * and clipboard replies make their own calls, because their outcome depends on the query
 * bookkeeping in Tui or on an allocator. The small builders at the top produce the expected
 * events.
 */
#include "engine/tui/tui_input_parser.h"

#include <gtest/gtest.h>

#include <time.h>

#include <string>

#include "engine/base/failing_allocator.h"

namespace plinket::tui {
namespace {

// Without `text` the expected key has no text at all, which differs from empty text, so a case
// also fails when the parser adds text it should not.
TuiKey key(char32_t codepoint, uint8_t mods = 0, std::optional<std::string_view> text = std::nullopt) {
  TuiKey k;
  k.codepoint = codepoint;
  k.mods.bits = mods;
  k.text = text;
  return k;
}
TuiEvent press(TuiKey k) { return {TuiEventKind::key_press, k}; }
TuiEvent bare(TuiEventKind kind) { return {kind, {}}; }
TuiEvent mouse(TuiMouseButton button, TuiMouseType type, int16_t col, int16_t row, uint8_t mods = 0) {
  TuiMouse m;
  m.button = button;
  m.type = type;
  m.col = col;
  m.row = row;
  m.mods.bits = mods;
  return {TuiEventKind::mouse, m};
}
TuiEvent color(TuiColorReport::Kind kind, uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  return {TuiEventKind::color_report, TuiColorReport{kind, index, r, g, b}};
}

// The whole input.
constexpr size_t kAll = SIZE_MAX;

// `consumed` with no event tells two outcomes apart: 0 means the parser waits for more bytes,
// anything else means it dropped that many.
struct Case {
  std::string_view bytes;
  size_t consumed;
  std::optional<TuiEvent> event;
};

// Key text may point into the parser's buffer, so each event is compared before the next call
// overwrites it.
void expect_cases(TuiParser& parser, std::span<const Case> cases) {
  for (const Case& c : cases) {
    auto parsed = tui_parse_input(parser, c.bytes, nullptr);
    // A failed ASSERT leaves only this helper: the rest of the table is skipped, but the calling
    // test carries on after it.
    ASSERT_TRUE(parsed) << testing::PrintToString(c.bytes);
    EXPECT_EQ(parsed->consumed, c.consumed == kAll ? c.bytes.size() : c.consumed) << testing::PrintToString(c.bytes);
    EXPECT_EQ(parsed->event, c.event) << testing::PrintToString(c.bytes);
  }
}

using S = TuiKeyMods;
using B = TuiMouseButton;
using T = TuiMouseType;

TEST(TuiInputParserTest, BytesAndText) {
  TuiParser parser;
  // A lone ESC is the escape key at once, while ESC with [, ] or O waits. ESC before other bytes
  // means alt and takes a single byte, so of ESC C3 A9 the A9 stays behind. Control bytes map to
  // ctrl plus a letter (0x01 is ctrl+a), except those that serve as backspace, tab and enter. In
  // "e\xcc\x81x" the combining accent joins the e, giving one key of 3 bytes, and x is left. A0
  // cannot follow ED, so only the ED is consumed.
  const Case kCases[] = {
      {"\x1b", kAll, press(key(tui_key::escape))},
      {"\x1b\x1b", kAll, press(key(27, S::alt))},
      {"\x1bx", kAll, press(key('x', S::alt))},
      {"\x1b\xc3\xa9", 2, press(key(0xC3, S::alt))},
      {"\x01", kAll, press(key('a', S::ctrl))},
      {"\x0a", kAll, press(key('j', S::ctrl))},
      {"\x1a", kAll, press(key('z', S::ctrl))},
      {"\x08", kAll, press(key(tui_key::backspace))},
      {"\x7f", kAll, press(key(tui_key::backspace))},
      {"\x09", kAll, press(key(tui_key::tab))},
      {"\x0d", kAll, press(key(tui_key::enter))},
      {"\x1c", kAll, press(key(0x1C, 0, "\x1c"))},
      {"e", kAll, press(key('e', 0, "e"))},
      {"e\xcc\x81x", 3, press(key(tui_key::multi_codepoint, 0, "e\xcc\x81"))},
      // The first bytes of a character wait for the rest; bytes that cannot
      // continue it are a replacement character at once.
      {"\xc3", 0, std::nullopt},
      {"\xe2\x82", 0, std::nullopt},
      {"\xf0\x9f\x98", 0, std::nullopt},
      {"\xe2\x82x", 2, press(key(0xFFFD, 0, "\xe2\x82"))},
      {"\xed\xa0", 1, press(key(0xFFFD, 0, "\xed"))},
      {"\xc0", kAll, press(key(0xFFFD, 0, "\xc0"))},
      {"\x80", kAll, press(key(0xFFFD, 0, "\x80"))},
      {"\x1b[", 0, std::nullopt},
      {"\x1b]", 0, std::nullopt},
      {"\x1bO", 0, std::nullopt},
  };
  expect_cases(parser, std::span<const Case>(kCases, std::size(kCases)));
  // A table entry built from a plain literal would end at the NUL and be empty, so this input
  // needs an explicit length.
  auto nul = tui_parse_input(parser, std::string_view("\0", 1), nullptr);
  ASSERT_TRUE(nul);
  EXPECT_EQ(nul->event, press(key('@', S::ctrl)));
}

TEST(TuiInputParserTest, KeySequences) {
  TuiParser parser;
  // The sequence 97;2u carries no text; the parser is expected to derive both the text and the
  // shifted codepoint "A" from a with shift.
  TuiKey shifted_a = key('a', S::shift, "A");
  shifted_a.shifted_codepoint = 'A';
  TuiKey alternates = key('a');
  alternates.shifted_codepoint = 'A';
  alternates.base_layout_codepoint = 'q';
  // The modifier parameter is the bits plus one: 5 gives 4, ctrl, and 65 gives 64, caps lock. A
  // subparameter of 3 after it marks a release. In the u form the first field is
  // codepoint:shifted:base layout, so 97:65:113 is a, A and q, and the third field is the text.
  // ESC O followed by ESC consumes only 2 bytes, leaving the second ESC to open the next sequence.
  const Case kCases[] = {
      {"\x1b[1;5", 0, std::nullopt},
      {"\x1b[1;5A", kAll, press(key(tui_key::up, S::ctrl))},
      {"\x1b[A", kAll, press(key(tui_key::up))},
      {"\x1b[1;1D", kAll, press(key(tui_key::left))},
      {"\x1b[1;2H", kAll, press(key(tui_key::home, S::shift))},
      {"\x1b[1;3:3C", kAll, TuiEvent{TuiEventKind::key_release, key(tui_key::right, S::alt)}},
      {"\x1b[1;9P", kAll, press(key(tui_key::f1, S::super))},
      {"\x1b[1;65S", kAll, press(key(tui_key::f1 + 3, S::caps_lock))},
      {"\x1b[1;256A", kAll, std::nullopt},
      {"\x1bOA", kAll, press(key(tui_key::up))},
      {"\x1bOR", kAll, press(key(tui_key::f1 + 2))},
      {"\x1bO\x1b", 2, std::nullopt},
      {"\x1bOz", kAll, std::nullopt},
      {"\x1b[Z", kAll, press(key(tui_key::tab, S::shift))},
      {"\x1b[3~", kAll, press(key(tui_key::delete_key))},
      {"\x1b[5;5~", kAll, press(key(tui_key::page_up, S::ctrl))},
      {"\x1b[24~", kAll, press(key(tui_key::f1 + 11))},
      {"\x1b[57427~", kAll, press(key(tui_key::keypad_begin))},
      {"\x1b[16~", kAll, std::nullopt},
      {"\x1b[~", kAll, std::nullopt},
      {"\x1b[200~", kAll, bare(TuiEventKind::paste_start)},
      {"\x1b[201~", kAll, bare(TuiEventKind::paste_end)},
      {"\x1b[97;2u", kAll, press(shifted_a)},
      {"\x1b[97u", kAll, press(key('a'))},
      {"\x1b[97;1:3u", kAll, TuiEvent{TuiEventKind::key_release, key('a')}},
      {"\x1b[97;;98:99u", kAll, press(key('a', 0, "bc"))},
      {"\x1b[97;1;u", kAll, std::nullopt},
      {"\x1b[97:65:113u", kAll, press(alternates)},
      {"\x1b[97::113;5u", kAll, [] {
         // The empty subfield in 97::113 must leave the shifted codepoint unset while the base
         // layout codepoint is still read.
         TuiKey k = key('a', S::ctrl);
         k.base_layout_codepoint = 'q';
         return press(k);
       }()},
      {"\x1b[57399u", kAll, press(key(57399))},
      {"\x1b[97;2;55296u", kAll, std::nullopt},  // a surrogate
      {"\x1b[?31u", kAll, bare(TuiEventKind::cap_kitty_keyboard)},
      {"\x1b[I", kAll, bare(TuiEventKind::focus_in)},
      {"\x1b[O", kAll, bare(TuiEventKind::focus_out)},
      {"\x1b[5@", kAll, std::nullopt},
  };
  expect_cases(parser, std::span<const Case>(kCases, std::size(kCases)));

  // Text of more than 128 bytes drops the sequence.
  std::string long_text = "\x1b[97;1;";
  // Each codepoint 128512 takes four bytes in UTF-8, so 33 of them make 132 bytes, just over the
  // buffer's 128.
  for (int i = 0; i < 33; i++) long_text += i ? ":128512" : "128512";
  long_text += "u";
  auto parsed = tui_parse_input(parser, long_text, nullptr);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->consumed, long_text.size());
  EXPECT_FALSE(parsed->event);
}

TEST(TuiInputParserTest, CursorPositionOnlyWhenExpected) {
  Tui tui;
  TuiParser parser{&tui};
  auto parsed = tui_parse_input(parser, "\x1b[1;2R", nullptr);
  // The same bytes can be F3 with shift or a cursor report at row 1, column 2. With no query
  // pending they are read as the key.
  EXPECT_EQ(parsed->event, press(key(tui_key::f1 + 2, S::shift)));

  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The stamp is in nanoseconds of the monotonic clock, which makes the query look just sent.
  tui.cpr_query_time = uint64_t(now.tv_sec) * 1'000'000'000u + uint64_t(now.tv_nsec);
  tui.cpr_queries_pending = 1;
  parsed = tui_parse_input(parser, "\x1b[1;2R", nullptr);
  // Reports count from one and the event from zero, so 1;2 becomes 0 and 1. The reply also uses up
  // the pending query.
  EXPECT_EQ(parsed->event, (TuiEvent{TuiEventKind::cursor_position, TuiCursorPosition{0, 1}}));
  EXPECT_EQ(tui.cpr_queries_pending, 0u);

  // A report past its second is no longer expected.
  tui.cpr_queries_pending = 1;
  tui.cpr_query_time -= 2'000'000'000u;
  parsed = tui_parse_input(parser, "\x1b[3;4R", nullptr);
  EXPECT_EQ(parsed->event, press(key(tui_key::f1 + 2, 3)));
  // The late report is read as a key, and the expired query is forgotten too, so it cannot claim a
  // later F3.
  EXPECT_EQ(tui.cpr_queries_pending, 0u);
}

TEST(TuiInputParserTest, MouseReports) {
  TuiParser parser;
  // Coordinates drop by one, so 10;5 is column 9, row 4. Adding 32 to the button code means
  // movement: 32 is a left drag, and 35, with button bits 3, is motion without a button. Code 28
  // is 4 + 8 + 16, shift, alt and ctrl. A missing column counts as 1, and a negative row is kept:
  // -4 becomes -5. The form without < sends three bytes offset by 32, so "!" is 1, hence 0, and
  // two bytes are not yet enough.
  const Case kCases[] = {
      {"\x1b[<0;10;5M", kAll, mouse(B::left, T::press, 9, 4)},
      {"\x1b[<0;10;5m", kAll, mouse(B::left, T::release, 9, 4)},
      {"\x1b[<35;1;1M", kAll, mouse(B::none, T::motion, 0, 0)},
      {"\x1b[<32;1;1M", kAll, mouse(B::left, T::drag, 0, 0)},
      {"\x1b[<64;1;1M", kAll, mouse(B::wheel_up, T::press, 0, 0)},
      {"\x1b[<65;1;1M", kAll, mouse(B::wheel_down, T::press, 0, 0)},
      {"\x1b[<28;;-4M", kAll, mouse(B::left, T::press, 0, -5, S::shift | S::alt | S::ctrl)},
      {"\x1b[<256;1;1M", kAll, bare(TuiEventKind::mouse_leave)},
      {"\x1b[<0;1M", kAll, std::nullopt},
      {"\x1b[0;1;1M", kAll, std::nullopt},
      {"\x1b[M !!", kAll, mouse(B::left, T::press, 0, 0)},
      {"\x1b[M#!!", kAll, mouse(B::none, T::release, 0, 0)},
      {"\x1b[M `", 0, std::nullopt},
  };
  expect_cases(parser, std::span<const Case>(kCases, std::size(kCases)));
}

TEST(TuiInputParserTest, Reports) {
  TuiParser parser;
  using K = TuiColorReport::Kind;
  const Case kCases[] = {
      {"\x1b]11;rgb:1a1a/2b2b/3c3c\x07", kAll, color(K::background, 0, 26, 43, 60)},
      {"\x1b]11;rgb:ffff/0000/8000\x1b\\", kAll, color(K::background, 0, 255, 0, 128)},
      {"\x1b]10;rgb:0101/0202/0303\x07", kAll, color(K::foreground, 0, 1, 2, 3)},
      {"\x1b]4;12;rgb:AAAA/bbbb/cccc\x07", kAll, color(K::palette, 12, 170, 187, 204)},
      {"\x1b]11;#112233\x07", kAll, std::nullopt},
      {"\x1b]11;rgb:1a1a", 0, std::nullopt},
      {"\x1b]11;rgb:1a1a\x1b", 0, std::nullopt},
      {"\x1b]11;rgb:1a1a\x1b[A", 13, std::nullopt},
      {"\x1b]7501;?status\x07", kAll, bare(TuiEventKind::cap_program_status)},
      {"\x1b]52;c;aGk=\x07", kAll, std::nullopt},  // no paste allocator
      {"\x1b[?2027;3$y", kAll, bare(TuiEventKind::cap_unicode_on)},
      {"\x1b[?2027;1$y", kAll, bare(TuiEventKind::cap_unicode_on)},
      {"\x1b[?2027;2$y", kAll, bare(TuiEventKind::cap_unicode)},
      {"\x1b[?2027;0$y", kAll, std::nullopt},
      {"\x1b[?1016;1$y", kAll, bare(TuiEventKind::cap_pixel_mouse)},
      {"\x1b[?2031;4$y", kAll, std::nullopt},
      {"\x1b[?997;1n", kAll, TuiEvent{TuiEventKind::color_scheme, TuiColorScheme::dark}},
      {"\x1b[?997;2n", kAll, TuiEvent{TuiEventKind::color_scheme, TuiColorScheme::light}},
      {"\x1b[?996;1n", kAll, std::nullopt},
      {"\x1b[48;24;80;480;640t", kAll, TuiEvent{TuiEventKind::window_size, TuiWinsize{24, 80, 640, 480}}},
      {"\x1b[48;24;80t", kAll, TuiEvent{TuiEventKind::window_size, TuiWinsize{24, 80, 0, 0}}},
      {"\x1b[8;24;80t", kAll, std::nullopt},
      {"\x1b[?62;22c", kAll, bare(TuiEventKind::device_attributes)},
      {"\x1b[2 q", kAll, bare(TuiEventKind::cap_multi_cursor)},
      {"\x1b[ q", kAll, std::nullopt},
      {"\x1b_Gi=1;OK\x1b\\", kAll, bare(TuiEventKind::cap_kitty_graphics)},
      {"\x1bP>|term 1.0\x1b\\", kAll, std::nullopt},
      {"\x1bP>|term", 0, std::nullopt},
  };
  expect_cases(parser, std::span<const Case>(kCases, std::size(kCases)));

  // After a dropped OSC part the ESC starts the next sequence.
  auto next = tui_parse_input(parser, "\x1b[A", nullptr);
  EXPECT_EQ(next->event, press(key(tui_key::up)));
}

TEST(TuiInputParserTest, ClipboardReplyBelongsToTheReceiver) {
  TuiParser parser;
  FailingAllocator counting;
  const Allocator allocator = counting.allocator();
  auto parsed = tui_parse_input(parser, "\x1b]52;c;aGVsbG8=\x07", &allocator);
  // The payload is read below, so the test has to stop here if there is no event.
  ASSERT_TRUE(parsed && parsed->event);
  ASSERT_EQ(parsed->event->kind, TuiEventKind::paste);
  const TuiPaste paste = std::get<TuiPaste>(parsed->event->payload);
  EXPECT_EQ(paste.view(), "hello");
  // The size passed must be the one the event reports, with alignment 1; the zero balance below
  // then shows the parser kept nothing else.
  allocator.free(paste.data, paste.size, 1);
  EXPECT_EQ(counting.live_bytes, 0u);

  // Text that is not valid base64 is dropped without an error, and no allocation may outlive the
  // call.
  parsed = tui_parse_input(parser, "\x1b]52;c;a*==\x07", &allocator);
  EXPECT_FALSE(parsed->event);
  EXPECT_EQ(counting.live_bytes, 0u);
  parsed = tui_parse_input(parser, "\x1b]52;c;abc\x07", &allocator);
  EXPECT_FALSE(parsed->event);

  FailingAllocator failing;
  // Makes the very first allocation fail. That has to surface as an error, not as a dropped
  // sequence.
  failing.fail_index = 0;
  const Allocator no_memory = failing.allocator();
  auto failed = tui_parse_input(parser, "\x1b]52;c;aGk=\x07", &no_memory);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), Error::OutOfMemory);
}

TEST(TuiInputParserTest, ColorSpecs) {
  auto rgb = tui_parse_color_spec("rgb:ffff/0000/8000");
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->r, 255);
  EXPECT_EQ(rgb->b, 128);
  // Every channel needs exactly four hex digits, so the shorter X11 form is refused; "80g0" has
  // the right length but a bad digit.
  for (std::string_view bad : {"rgb:fff/000/800", "rgba:ffff/0000/8000", "rgb:ffff/0000/80g0", "#ffffff", ""}) {
    auto parsed = tui_parse_color_spec(bad);
    ASSERT_FALSE(parsed) << bad;
    EXPECT_EQ(parsed.error(), Error::InvalidColorSpec);
  }
}

}  // namespace
}  // namespace plinket::tui
