/*
 * Queries go to the report functions, and the bytes written back through the host's write callback
 * are compared with exact escape sequences. A test usually sets terminal state or a canned
 * callback answer, sends one query, then calls `take()`, which also clears the record so that the
 * next comparison starts empty. An empty reply is a result in its own right: it means that a
 * callback, an answer or a permission is absent, or that the reply did not fit. The checksum tests
 * mostly call the calculation directly, and the last group feeds raw bytes so that parsing and
 * dispatch are covered too.
 */
#include "engine/terminal/stream_terminal_reports.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/terminal/stream_terminal_reports_test_util.h"
#include "engine/terminal/terminal_checksum.h"

namespace plinket::terminal {
namespace stream_terminal_reports_test {

// `question` selects the private form, `CSI ? n`, which is answered differently from the plain one
// with the same number.
DeviceStatusRequest dsr(uint16_t number, bool question = false) {
  return {.number = number, .question = question};
}

TEST(StreamTerminalReports, DeviceStatus) {
  RecordingHandler r(80, 24);
  Terminal& t = r.terminal();
  stream_terminal_device_status(r.handler, dsr(5));
  EXPECT_EQ(r.take(), "\x1b[0n");
  stream_terminal_device_status(r.handler, dsr(6));
  EXPECT_EQ(r.take(), "\x1b[1;1R");
  // The cursor is given as column then row, both from zero, so (9, 4) is reported as row 5, column
  // 10. The private form adds a third field.
  probe_run(t, {op_cursor(9, 4)});
  stream_terminal_device_status(r.handler, dsr(6, true));
  EXPECT_EQ(r.take(), "\x1b[?5;10;1R");

  // Under origin mode the margins count; before them the position is 1.
  t.scroll_region = ScrollRegion{.top = 4, .bottom = 9, .left = 2, .right = 70};
  // Setting the mode bit directly leaves the cursor where it was, at (9, 4). Row 4 - 4 + 1 gives 1
  // and column 9 - 2 + 1 gives 8.
  modes_set(t.modes, Mode::origin, true);
  stream_terminal_device_status(r.handler, dsr(6));
  EXPECT_EQ(r.take(), "\x1b[1;8R");
  probe_run(t, {op_cursor(1, 2)});
  stream_terminal_device_status(r.handler, dsr(6));
  EXPECT_EQ(r.take(), "\x1b[1;1R");

  stream_terminal_device_status(r.handler, dsr(998, true));
  EXPECT_EQ(r.take(), "\x1b[?999;1n");
  // Visibility is the state behind query 998: the second field of the reply is 1 while the flag is
  // set and 2 once it is cleared.
  t.flags.visible = 0;
  stream_terminal_device_status(r.handler, dsr(998, true));
  EXPECT_EQ(r.take(), "\x1b[?999;2n");
}

TEST(StreamTerminalReports, ColorScheme) {
  RecordingHandler r(80, 24);
  stream_terminal_device_status(r.handler, dsr(996, true));
  EXPECT_EQ(r.take(), "") << "no callback";
  // Installing the callback is not enough, because `scheme` is still an empty optional. An unknown
  // scheme sends nothing rather than a default.
  r.answer_color_scheme();
  stream_terminal_device_status(r.handler, dsr(996, true));
  EXPECT_EQ(r.take(), "") << "the host does not know";
  r.scheme = ColorScheme::dark;
  stream_terminal_device_status(r.handler, dsr(996, true));
  EXPECT_EQ(r.take(), "\x1b[?997;1n");
  r.scheme = ColorScheme::light;
  stream_terminal_device_status(r.handler, dsr(996, true));
  EXPECT_EQ(r.take(), "\x1b[?997;2n");
}

TEST(StreamTerminalReports, DeviceAttributes) {
  RecordingHandler r(80, 24);
  stream_terminal_device_attributes(r.handler, DeviceAttributesRequest::primary);
  EXPECT_EQ(r.take(), "") << "no callback";

  r.answer_device_attributes();
  const std::array<uint16_t, 3> features{1, 22, 52};
  r.attributes.primary = {.conformance_level = 62, .features = features};
  r.attributes.secondary = {.device_type = 1, .firmware_version = 10, .rom_cartridge = 0};
  // The unit id is written as exactly eight upper-case hex digits, so 0xAB is padded with zeros,
  // while the value below fills all eight.
  r.attributes.tertiary.unit_id = 0xAB;
  stream_terminal_device_attributes(r.handler, DeviceAttributesRequest::primary);
  EXPECT_EQ(r.take(), "\x1b[?62;1;22;52c");
  stream_terminal_device_attributes(r.handler, DeviceAttributesRequest::secondary);
  EXPECT_EQ(r.take(), "\x1b[>1;10;0c");
  stream_terminal_device_attributes(r.handler, DeviceAttributesRequest::tertiary);
  EXPECT_EQ(r.take(), "\x1bP!|000000AB\x1b\\");
  r.attributes.tertiary.unit_id = 0xFEDCBA98;
  stream_terminal_device_attributes(r.handler, DeviceAttributesRequest::tertiary);
  EXPECT_EQ(r.take(), "\x1bP!|FEDCBA98\x1b\\");
}

TEST(StreamTerminalReports, LongDeviceAttributesGrowOnTheHeapOrAreDropped) {
  RecordingHandler r(80, 24);
  r.answer_device_attributes();
  // Forty times ";65535" is 240 bytes; with the 5-byte start and the final "c" the reply is 246
  // bytes long.
  std::vector<uint16_t> features(40, 65535);
  r.attributes.primary = {.conformance_level = 65, .features = features};
  std::string expected = "\x1b[?65";
  for (size_t i = 0; i < features.size(); ++i) expected += ";65535";
  expected += "c";
  stream_terminal_device_attributes(r.handler, DeviceAttributesRequest::primary);
  EXPECT_EQ(r.take(), expected);

  FailingAllocator& general = r.t.general;
  // Makes the very next general allocation fail. The index is put back before anything else runs,
  // so that later allocations and the teardown are not affected.
  general.fail_index = general.allocations;
  stream_terminal_device_attributes(r.handler, DeviceAttributesRequest::primary);
  general.fail_index = SIZE_MAX;
  EXPECT_EQ(r.take(), "") << "never sent in part";
}

TEST(StreamTerminalReports, Xtversion) {
  RecordingHandler r(80, 24);
  stream_terminal_xtversion(r.handler);
  EXPECT_EQ(r.take(), "\x1bP>|libplinket\x1b\\");
  r.answer_xtversion();
  stream_terminal_xtversion(r.handler);
  EXPECT_EQ(r.take(), "\x1bP>|libplinket\x1b\\") << "an empty name";
  r.answer = "orvane 1.2";
  stream_terminal_xtversion(r.handler);
  EXPECT_EQ(r.take(), "\x1bP>|orvane 1.2\x1b\\");
  // The longest name that is still sent: 4 bytes of introducer, 281 of name and 2 of terminator
  // make 287. One byte more and the whole reply is dropped, not shortened.
  r.answer = std::string(281, 'v');
  stream_terminal_xtversion(r.handler);
  EXPECT_EQ(r.take(), "\x1bP>|" + r.answer + "\x1b\\");
  r.answer += 'v';
  stream_terminal_xtversion(r.handler);
  EXPECT_EQ(r.take(), "");
}

TEST(StreamTerminalReports, SizeReports) {
  RecordingHandler r(80, 24);
  stream_terminal_size_report(r.handler, SizeReportKind::text_area_chars);
  EXPECT_EQ(r.take(), "") << "no callback";
  r.answer_size();
  stream_terminal_size_report(r.handler, SizeReportKind::text_area_chars);
  EXPECT_EQ(r.take(), "") << "no size";

  // Pixel reports give height before width: 24 rows * 16 = 384 and 80 columns * 8 = 640.
  r.size = TerminalSize{.cell_width_px = 8, .cell_height_px = 16, .rows = 24, .columns = 80};
  struct Case {
    SizeReportKind kind;
    std::string_view reply;
  };
  const Case cases[] = {
      {SizeReportKind::text_area_pixels, "\x1b[4;384;640t"},
      {SizeReportKind::cell_pixels, "\x1b[6;16;8t"},
      {SizeReportKind::text_area_chars, "\x1b[8;24;80t"},
      {SizeReportKind::screen_chars, "\x1b[9;24;80t"},
  };
  for (const Case& c : cases) {
    stream_terminal_size_report(r.handler, c.kind);
    EXPECT_EQ(r.take(), c.reply);
  }

  // Products beyond 32 bits are written whole.
  r.size = TerminalSize{.cell_width_px = 4000000000u, .cell_height_px = 1, .rows = 1, .columns = 65535};
  // 65535 * 4000000000 is 262140000000000, which needs 48 bits, so the multiplication must be done
  // in a wider type than its operands.
  stream_terminal_size_report(r.handler, SizeReportKind::text_area_pixels);
  EXPECT_EQ(r.take(), "\x1b[4;1;262140000000000t");
}

TEST(StreamTerminalReports, TitleReportOnlyWhenPermitted) {
  RecordingHandler r(80, 24);
  stream_terminal_size_report(r.handler, SizeReportKind::title);
  EXPECT_EQ(r.take(), "");
  // The permission is off in a new handler. Once it is on, an unset title still gets a reply, with
  // nothing between the introducer and the terminator.
  r.handler.title_report_enabled = true;
  stream_terminal_size_report(r.handler, SizeReportKind::title);
  EXPECT_EQ(r.take(), "\x1b]l\x1b\\");
  // The explicit length keeps the NUL in the view, since the terminal stores its title with a
  // terminator. The reply must leave that byte out.
  const std::string_view title("vim\0", 4);
  ASSERT_TRUE(byte_list_append(r.terminal().title, r.t.general.allocator(),
                               std::span(reinterpret_cast<const uint8_t*>(title.data()), title.size())));
  stream_terminal_size_report(r.handler, SizeReportKind::title);
  EXPECT_EQ(r.take(), "\x1b]lvim\x1b\\");
}

TEST(StreamTerminalReports, KittyKeyboardFlags) {
  RecordingHandler r(80, 24);
  stream_terminal_kitty_keyboard_query(r.handler);
  EXPECT_EQ(r.take(), "\x1b[?0u");
  KittyKeyboardFlags& flags = r.terminal().active->kitty_keyboard;
  // The bottom entry gets a different value from the one at `index`, so a reply built from the
  // wrong stack entry would show 1 instead of 31.
  flags.stack[0] = 1;
  flags.stack[3] = 31;
  flags.index = 3;
  stream_terminal_kitty_keyboard_query(r.handler);
  EXPECT_EQ(r.take(), "\x1b[?31u");
}

TEST(StreamTerminalReports, EnquiryAnswerback) {
  RecordingHandler r(80, 24);
  stream_terminal_enquiry(r.handler);
  EXPECT_EQ(r.take(), "") << "no callback";
  r.answer_enquiry();
  // Lengths on both sides of the limits: an empty answer and one above 255 bytes send nothing, and
  // an overlong answer is not cut to fit.
  for (size_t length : {0, 1, 255, 256, 300}) {
    SCOPED_TRACE(length);
    r.answer = std::string(length, 'a');
    stream_terminal_enquiry(r.handler);
    EXPECT_EQ(r.take(), length >= 1 && length <= 255 ? r.answer : "");
  }
}

TEST(StreamTerminalReports, ChecksumReplyOnlyWhenPermitted) {
  RecordingHandler r(10, 4);
  // Without permission the request is dropped silently; it does not even get a zero checksum.
  stream_terminal_request_checksum(r.handler, ChecksumRequest{.id = 7});
  EXPECT_EQ(r.take(), "");
  r.handler.checksum_reports_enabled = true;
  stream_terminal_request_checksum(r.handler, ChecksumRequest{.id = 7});
  EXPECT_EQ(r.take(), "\x1bP7!~0000\x1b\\");
  // The sum is negated in 16 bits by default: 'A' is 0x41, and 0x10000 - 0x41 = 0xFFBF.
  probe_run(r.terminal(), {op_print(U"A")});
  stream_terminal_request_checksum(r.handler, ChecksumRequest{.id = 65535});
  EXPECT_EQ(r.take(), "\x1bP65535!~FFBF\x1b\\");
}

// One row of the checksum table. The script runs on a new 10 by 4 terminal, so rows cannot
// influence each other.
struct ChecksumCase {
  std::string_view name;
  std::vector<ProbeOp> script;
  // Bits of `checksum_flags`: 1 leaves the sum unnegated, 2 drops attribute weights, 4 counts all
  // blanks, 8 treats empty cells as blanks, and 16 uses whole codepoints instead of 8-bit values.
  uint8_t options;
  // Coordinates start at 1 and include both ends. Fields left out make the rectangle reach the
  // edges of the screen.
  ChecksumRequest request;
  uint16_t checksum;
};

TEST(StreamTerminalReports, RectChecksum) {
  // Exactly fills the 10 by 4 grid, so no cell is left empty.
  const std::u32string spaces(40, U' ');
  // Worked sums: "AB" is 0x41 + 0x42 = 0x83, negated 0xFF7D. "A" and two blanks, all counted, give
  // 65 + 32 + 32 = 0x81. Without bit 4 a plain blank counts only as the first cell, so a screen of
  // spaces sums to 32, negated 0xFFE0. A wide character adds 27 for each of its two cells unless
  // whole codepoints are asked for; then it counts once. U+00E9 adds its low seven bits, 0x69.
  const ChecksumCase cases[] = {
      {"empty cells are skipped", {}, 0, {}, 0x0000},
      {"a screen of spaces counts the first one", {op_print(spaces)}, 0, {}, 0xFFE0},
      {"a row end drops the first blank's count", {op_cursor(0, 1), op_print(U"   ")}, 0, {.bottom = 2}, 0x0000},
      {"bottom above top", {op_print(U"AB")}, 0, {.top = 3, .bottom = 2}, 0x0000},
      {"right left of left", {op_print(U"AB")}, 0, {.left = 5, .right = 4}, 0x0000},
      {"text, negated", {op_print(U"AB")}, 0, {}, 0xFF7D},
      {"text, as is", {op_print(U"AB")}, 1, {}, 0x0083},
      {"rectangle leaves out the first column", {op_print(U"AB")}, 1, {.left = 2}, 0x0042},
      {"rectangle beyond the grid is clipped", {op_print(U"AB")}, 1, {.bottom = 900, .right = 900}, 0x0083},
      {"empty cells as blanks, the later ones dropped", {}, 1 | 8, {.bottom = 1, .right = 3}, 0x0020},
      {"blanks counted on every cell", {op_print(U"A  ")}, 1 | 4, {.top = 1, .bottom = 1, .right = 3}, 0x0081},
      {"a wide character and its tail", {op_print(U"\u4E00")}, 1, {}, 27 + 27},
      {"whole codepoints skip the tail", {op_print(U"\u4E00")}, 1 | 16, {}, 0x4E00},
      {"latin-1 and controls", {op_print(U"\u00E9\u00A0\u00FF")}, 1, {}, 0x69 + 27 + 0},
      {"protected cells weigh 4", {op_protect(true), op_print(U"A")}, 1, {}, 65 | 4},
      {"no attribute weights", {op_protect(true), op_print(U"A")}, 1 | 2, {}, 65},
  };
  for (const ChecksumCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(10, 4);
    probe_run(t.terminal, c.script);
    t.terminal.flags.checksum_flags = c.options;
    EXPECT_EQ(terminal_rect_checksum(t.terminal, c.request), c.checksum);
  }
}

TEST(StreamTerminalReports, RectChecksumWeighsStylesAndOriginShiftsTheRectangle) {
  TestTerminal t(10, 4);
  Terminal& terminal = t.terminal;
  terminal.flags.checksum_flags = 1;
  Style style;
  style.flags.bold = 1;
  style.flags.blink = 1;
  style.flags.inverse = 1;
  style.flags.underline = Underline::curly;
  style.flags.invisible = 1;
  terminal.active->cursor.style = style;
  // The pen was assigned directly, so it has to be committed before printing for the cell to
  // receive the style.
  ASSERT_TRUE(screen_update_cursor_style(*terminal.active));
  probe_run(terminal, {op_print(U" ")});
  // The total is 56 + 224 = 280. One attribute weighs 32, the same as the code of the space, so it
  // has to be added: combining it with OR would lose it and give 248.
  EXPECT_EQ(terminal_rect_checksum(terminal, {}), (32 | 8 | 16) + 32 + 64 + 128);

  // A styled blank after the first counted cell still counts; a plain one
  // does not unless it is italic, faint, struck through or double underlined.
  TestTerminal u(10, 4);
  u.terminal.flags.checksum_flags = 1;
  probe_run(u.terminal, {op_print(U"A ")});
  Style italic;
  italic.flags.italic = 1;
  u.terminal.active->cursor.style = italic;
  ASSERT_TRUE(screen_update_cursor_style(*u.terminal.active));
  probe_run(u.terminal, {op_print(U" ")});
  // 97, not 129: only one of the two blanks counts, and italic has no weight of its own.
  EXPECT_EQ(terminal_rect_checksum(u.terminal, {}), 65 + 32);

  // Under origin mode the rectangle counts from the margins.
  TestTerminal o(10, 4);
  o.terminal.flags.checksum_flags = 1;
  probe_run(o.terminal, {op_print(U"AB"), op_cursor(0, 2), op_print(U"CD")});
  o.terminal.scroll_region = ScrollRegion{.top = 2, .bottom = 3, .left = 1, .right = 9};
  modes_set(o.terminal.modes, Mode::origin, true);
  // Row 1, column 1 is moved by the top and left margins to zero-based row 2, column 1, where the
  // 'D' stands. Without the shift the sum would be that of 'A'.
  EXPECT_EQ(terminal_rect_checksum(o.terminal, {.top = 1, .left = 1, .bottom = 1, .right = 1}), 'D');
}

// The same handler serves the whole table, so terminal state carries over from one input to the
// next.
TEST(StreamTerminalReports, RepliesFromBytes) {
  RecordingHandler r(80, 24);
  r.answer_size();
  r.size = TerminalSize{.cell_width_px = 8, .cell_height_px = 16, .rows = 24, .columns = 80};
  r.answer_device_attributes();
  r.attributes.tertiary.unit_id = 0xAB;
  r.handler.checksum_reports_enabled = true;
  struct Case {
    std::string_view input;
    std::string_view reply;
  };
  // Order matters for the keyboard queries: the one expecting 0 must come before the one that
  // pushes 5, which stays on the stack. The last input gets no reply because title reports were
  // not enabled.
  const Case cases[] = {
      {"\x1b[5n", "\x1b[0n"},
      {"\x1b[6n", "\x1b[1;1R"},
      {"\x1b[18t", "\x1b[8;24;80t"},
      {"\x1b[14t", "\x1b[4;384;640t"},
      {"\x1b[>q", "\x1bP>|libplinket\x1b\\"},
      {"\x1b[=c", "\x1bP!|000000AB\x1b\\"},
      {"\x1b[?u", "\x1b[?0u"},
      {"\x1b[>5u\x1b[?u", "\x1b[?5u"},
      {"\x1b[3;1;1;1;24;80*y", "\x1bP3!~0000\x1b\\"},
      {"\x1b[21t", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
    r.feed(c.input);
    EXPECT_EQ(r.take(), c.reply);
  }
}

TEST(StreamTerminalReports, EnquiryFromBytes) {
  RecordingHandler r(80, 24);
  r.answer_enquiry();
  // The 255-byte limit also holds when the query arrives as the control byte 0x05.
  r.answer = std::string(255, 'x');
  r.feed("\x05");
  EXPECT_EQ(r.take(), r.answer);
  r.answer += 'x';
  r.feed("\x05");
  EXPECT_EQ(r.take(), "");
}

TEST(StreamTerminalReports, ChecksumOfSpacesFromBytes) {
  RecordingHandler r(10, 3);
  r.handler.checksum_reports_enabled = true;
  // Thirty spaces fill the 10 by 3 screen. The parameters are id, page, top, left, bottom, right,
  // so the second request has its bottom (2) above its top (3) and sums to zero. Both replies come
  // out of one `take()`.
  r.feed(std::string(30, ' ') + "\x1b[1;1;1;1;3;10*y\x1b[1;1;3;1;2;10*y");
  EXPECT_EQ(r.take(), "\x1bP1!~FFE0\x1b\\\x1bP1!~0000\x1b\\");
}

TEST(StreamTerminalReports, SoftResetFromBytes) {
  RecordingHandler r(10, 4);
  Terminal& t = r.terminal();
  // Sets everything the reset has to undo: margins, origin mode, a pen, the line drawing set,
  // insert mode and a saved cursor. The literal is split before "7" because a hex escape would
  // otherwise absorb that digit.
  r.feed("\x1b[2;3r\x1b[?6h\x1b[1;31m\x1b(0\x1b[4hqq\x1b" "7");
  r.feed("\x1b[!p");
  EXPECT_EQ(t.scroll_region.top, 0);
  EXPECT_EQ(t.scroll_region.bottom, 3);
  EXPECT_FALSE(modes_get(t.modes, Mode::origin));
  EXPECT_FALSE(modes_get(t.modes, Mode::insert));
  EXPECT_TRUE(style_is_default(t.active->cursor.style));
  EXPECT_FALSE(t.active->saved_cursor.has_value());
  // The reset does not move the cursor. Origin mode had put it on the second row, and the two
  // printed characters took it to column 2.
  EXPECT_EQ(probe_state(t).cursor, "2,1");
  // The same byte that printed U+2500 before the reset must now print as a plain letter.
  r.feed("q");
  ProbeState state = probe_state(t);
  EXPECT_EQ(state.rows[1], "\u2500\u2500q|styled|111") << "the line drawing set is gone";
}

}  // namespace stream_terminal_reports_test
}  // namespace plinket::terminal
