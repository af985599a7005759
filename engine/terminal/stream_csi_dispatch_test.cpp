/*
 * Feeds escape sequences through the stream and compares the actions, written as text lines, and
 * the log with what is expected. The table tests hand their cases to check_decode_cases: input,
 * expected lines and, where given, expected log. The tests of repeated warnings call decode step
 * by step, because what is logged depends on the values already seen. The last two drive a
 * RecordingStream directly, to show how records and actions are ordered and that a failing handler
 * does not end a mode list.
 */
#include "engine/terminal/stream_csi_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/terminal/stream_decode_test_util.h"

namespace plinket::terminal {
namespace stream_csi_dispatch_test {

using testing::check_decode_cases;
using testing::decode;
using testing::DecodeCase;
using Lines = std::vector<std::string>;

// Adds nothing to the shared fixture but a suite name for the tests below.
class CsiDecodeTest : public testing::DecodeTest {};

// The zero cases mark where a floor applies: CSI 0 A keeps its 0, while CSI 0 @ is raised to 1.
// The E and F cases expect a second line, since one record there gives two actions.
TEST_F(CsiDecodeTest, SingleValues) {
  const DecodeCase cases[] = {
      {"\x1b[A", {"cursor_up 1"}},
      {"\x1b[0A", {"cursor_up 0"}},
      {"\x1b[65535k", {"cursor_up 65535"}},
      {"\x1b[2B", {"cursor_down 2"}},
      {"\x1b[3C", {"cursor_right 3"}},
      {"\x1b[4D", {"cursor_left 4"}},
      {"\x1b[5j", {"cursor_left 5"}},
      {"\x1b[3E", {"cursor_down 3", "carriage_return"}},
      {"\x1b[F", {"cursor_up 1", "carriage_return"}},
      {"\x1b[0F", {"cursor_up 0", "carriage_return"}},
      {"\x1b[7G", {"cursor_col 7"}},
      {"\x1b[8`", {"cursor_col 8"}},
      {"\x1b[2I", {"horizontal_tab 2"}},
      {"\x1b[L", {"insert_lines 1"}},
      {"\x1b[2M", {"delete_lines 2"}},
      {"\x1b[3P", {"delete_chars 3"}},
      {"\x1b[4S", {"scroll_up 4"}},
      {"\x1b[5T", {"scroll_down 5"}},
      {"\x1b[6X", {"erase_chars 6"}},
      {"\x1b[7Z", {"horizontal_tab_back 7"}},
      {"\x1b[8a", {"cursor_col_relative 8"}},
      {"\x1b[9b", {"print_repeat 9"}},
      {"\x1b[10d", {"cursor_row 10"}},
      {"\x1b[11e", {"cursor_row_relative 11"}},
      {"\x1b[@", {"insert_blanks 1"}},
      {"\x1b[0@", {"insert_blanks 1"}},
      {"\x1b[12@", {"insert_blanks 12"}},
  };
  check_decode_cases(cases);
}

// The two cursor cases with an empty field differ on purpose: a trailing empty column takes the
// default 1, but a leading empty row counts as 0. The erase and tab cases show a missing parameter
// treated as 0.
TEST_F(CsiDecodeTest, PositionsEraseAndTabs) {
  const DecodeCase cases[] = {
      {"\x1b[H", {"cursor_pos 1 1"}},
      {"\x1b[7H", {"cursor_pos 7 1"}},
      {"\x1b[5;H", {"cursor_pos 5 1"}},
      {"\x1b[;5H", {"cursor_pos 0 5"}},
      {"\x1b[3;4f", {"cursor_pos 3 4"}},
      {"\x1b[J", {"erase_display_below"}},
      {"\x1b[1J", {"erase_display_above"}},
      {"\x1b[2J", {"erase_display_complete"}},
      {"\x1b[3J", {"erase_display_scrollback"}},
      {"\x1b[22J", {"erase_display_scroll_complete"}},
      {"\x1b[?J", {"erase_display_below selective"}},
      {"\x1b[?1J", {"erase_display_above selective"}},
      {"\x1b[K", {"erase_line_right"}},
      {"\x1b[1K", {"erase_line_left"}},
      {"\x1b[?2K", {"erase_line_complete selective"}},
      {"\x1b[W", {"tab_set"}},
      {"\x1b[0W", {"tab_set"}},
      {"\x1b[2W", {"tab_clear_current"}},
      {"\x1b[5W", {"tab_clear_all"}},
      {"\x1b[?5W", {"tab_reset"}},
      {"\x1b[g", {"tab_clear_current"}},
      {"\x1b[0g", {"tab_clear_current"}},
      {"\x1b[3g", {"tab_clear_all"}},
  };
  check_decode_cases(cases);
}

// Covers both number spaces: 4 is a mode with and without the "?", and each prints differently. In
// the first case the unknown 9999 sits between two good modes, which must still come out in order.
TEST_F(CsiDecodeTest, ModeLists) {
  const DecodeCase cases[] = {
      {"\x1b[?25;9999;7h",
       {"set_mode ?25", "set_mode ?7"},
       "warning(stream): unimplemented mode: 9999\n"},
      {"\x1b[4h", {"set_mode 4"}},
      {"\x1b[?4h", {"set_mode ?4"}},
      {"\x1b[2;20l", {"reset_mode 2", "reset_mode 20"}},
      {"\x1b[?1049;2026l", {"reset_mode ?1049", "reset_mode ?2026"}},
      {"\x1b[?1049;5522s", {"save_mode ?1049", "save_mode ?5522"}},
      {"\x1b[?1049r", {"restore_mode ?1049"}},
      {"\x1b[h", {}},
      {"\x1b[?h", {}},
      {"\x1b[?s", {}},
      {"\x1b[?r", {}},
      // A number with bit 15 set is never a mode, not even its ANSI twin.
      {"\x1b[?32770h", {}, "warning(stream): unimplemented mode: 32770\n"},
      {"\x1b[?1h\x1b[1h", {"set_mode ?1"}, "warning(stream): unimplemented mode: 1\n"},
  };
  check_decode_cases(cases);
}

// The modify_key_format cases show that 4 followed by 2 is the one pair giving true, whether a
// colon or a semicolon separates them. Mode 2 is requested with and without "?", and only the ANSI
// form is known.
TEST_F(CsiDecodeTest, AttributesKeysAndReports) {
  const DecodeCase cases[] = {
      {"\x1b[m", {"set_attributes"}},
      {"\x1b[1;31m", {"set_attributes 1;31"}},
      {"\x1b[38:2:1:2:3m", {"set_attributes 38:2:1:2:3"}},
      {"\x1b[>4;2m", {"modify_key_format true"}},
      {"\x1b[>4:2m", {"modify_key_format true"}},
      {"\x1b[>4;1m", {"modify_key_format false"}},
      {"\x1b[>4m", {"modify_key_format false"}},
      {"\x1b[>1;5m", {"modify_key_format false"}},
      {"\x1b[>m", {"modify_key_format false"}},
      {"\x1b[>7n", {"modify_key_format false"}},
      {"\x1b[5n", {"device_status 5"}},
      {"\x1b[6n", {"device_status 6"}},
      {"\x1b[?6n", {"device_status ?6"}},
      {"\x1b[?996n", {"device_status ?996"}},
      {"\x1b[?998n", {"device_status ?998"}},
      {"\x1b[2$p", {"request_mode 2"}},
      {"\x1b[?2$p", {"request_mode_unknown ?2"}},
      {"\x1b[?25$p", {"request_mode ?25"}},
      {"\x1b[9999$p", {"request_mode_unknown 9999"}},
      {"\x1b[!p", {"soft_reset"}},
      {"\x1b[ q", {"cursor_style 0"}},
      {"\x1b[6 q", {"cursor_style 6"}},
      {"\x1b[\"q", {"protected_mode_off"}},
      {"\x1b[1\"q", {"protected_mode_dec"}},
      {"\x1b[2\"q", {"protected_mode_off"}},
      {"\x1b[>q", {"xtversion"}},
      {"\x1b[>1q", {"xtversion"}},
      {"\x1b[c", {"device_attributes primary"}},
      {"\x1b[0c", {"device_attributes primary"}},
      {"\x1b[>c", {"device_attributes secondary"}},
      {"\x1b[>1c", {"device_attributes secondary"}},
      {"\x1b[=c", {"device_attributes tertiary"}},
  };
  check_decode_cases(cases);
}

// Missing margins and window sizes are expected as 0, not 1. CSI s without parameters has an
// action of its own, unlike CSI r, which gives two zeros.
TEST_F(CsiDecodeTest, MarginsAndWindowOperations) {
  const DecodeCase cases[] = {
      {"\x1b[r", {"top_and_bottom_margin 0 0"}},
      {"\x1b[3r", {"top_and_bottom_margin 3 0"}},
      {"\x1b[3;9r", {"top_and_bottom_margin 3 9"}},
      {"\x1b[s", {"left_and_right_margin_ambiguous"}},
      {"\x1b[5s", {"left_and_right_margin 5 0"}},
      {"\x1b[2;6s", {"left_and_right_margin 2 6"}},
      {"\x1b[>s", {"mouse_shift_capture false"}},
      {"\x1b[>0s", {"mouse_shift_capture false"}},
      {"\x1b[>1s", {"mouse_shift_capture true"}},
      {"\x1b[8t", {"resize_window 0 0"}},
      {"\x1b[8;40t", {"resize_window 40 0"}},
      {"\x1b[8;40;120t", {"resize_window 40 120"}},
      {"\x1b[14t", {"size_report 14"}},
      {"\x1b[16t", {"size_report 16"}},
      {"\x1b[18t", {"size_report 18"}},
      {"\x1b[19t", {"size_report 19"}},
      {"\x1b[21t", {"size_report 21"}},
      {"\x1b[22;0t", {"title_push"}},
      {"\x1b[22;2;1t", {"title_push"}},
      {"\x1b[23;2t", {"title_pop"}},
  };
  check_decode_cases(cases);
}

// Several cases pin how extra parameters are treated: CSI > 1 ; 2 u pushes 0, while CSI = 5 ; 1 ;
// 9 u ignores the 9. The checksum case with 1 to 6 must come out without the 2, and 33 must be cut
// to 1.
TEST_F(CsiDecodeTest, KittyKeyboardChecksumsAndColumns) {
  const DecodeCase cases[] = {
      {"\x1b[u", {"restore_cursor"}},
      {"\x1b[5;6u", {"restore_cursor"}},
      {"\x1b[?u", {"kitty_keyboard_query"}},
      {"\x1b[=u", {"kitty_keyboard_set 0"}},
      {"\x1b[=3u", {"kitty_keyboard_set 3"}},
      {"\x1b[=5;1;9u", {"kitty_keyboard_set 5"}},
      {"\x1b[=5;2u", {"kitty_keyboard_set_or 5"}},
      {"\x1b[=31;3u", {"kitty_keyboard_set_not 31"}},
      {"\x1b[>u", {"kitty_keyboard_push 0"}},
      {"\x1b[>31u", {"kitty_keyboard_push 31"}},
      {"\x1b[>1;2u", {"kitty_keyboard_push 0"}},
      {"\x1b[<u", {"kitty_keyboard_pop 1"}},
      {"\x1b[<0u", {"kitty_keyboard_pop 0"}},
      {"\x1b[<9u", {"kitty_keyboard_pop 9"}},
      {"\x1b[1;2;3;4;5;6*y", {"request_xt_checksum 1 3 4 5 6"}},
      {"\x1b[7*y", {"request_xt_checksum 7 0 0 0 0"}},
      {"\x1b[#y", {"xt_checksum_extension 0"}},
      {"\x1b[33#y", {"xt_checksum_extension 1"}},
      {"\x1b['}", {"insert_columns 1"}},
      {"\x1b[0'}", {"insert_columns 1"}},
      {"\x1b[3'}", {"insert_columns 3"}},
      {"\x1b[0'~", {"delete_columns 1"}},
      {"\x1b[4'~", {"delete_columns 4"}},
      {"\x1b[0$}", {"active_status_display main"}},
      {"\x1b[1$}", {"active_status_display status_line"}},
  };
  check_decode_cases(cases);
}

// Builds a CSI sequence with the parameters 1 to count: params(3, 'H') is CSI 1;2;3 H.
std::string params(int count, char final) {
  std::string out = "\x1b[";
  for (int i = 1; i <= count; ++i) out += (i > 1 ? ";" : "") + std::to_string(i);
  return out + final;
}

// The limit lies between 24 and 25. With 24 parameters the record reaches the decoder, which
// refuses it as a CUP with too many, or accepts it as SGR. With 25 there is neither an action nor
// the CUP warning, so the record never got as far as the decoder's check.
TEST_F(CsiDecodeTest, TwentyFiveParametersAreDroppedSilently) {
  std::string all24;
  for (int i = 1; i <= 24; ++i) all24 += (i > 1 ? ", " : "") + std::to_string(i);
  const std::string inputs[] = {params(24, 'H'), params(25, 'H'), params(24, 'm')};
  const DecodeCase cases[] = {
      {inputs[0], {}, "warning(stream): invalid CUP command: ESC [  { " + all24 + " } H\n"},
      {inputs[1], {}},
      {inputs[2],
       {"set_attributes 1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24"}},
  };
  check_decode_cases(cases);
}

// A repeated bad sequence logs once, and the set of values is shared by the
// five once-per-value warnings and the ESC decoder.
TEST_F(CsiDecodeTest, OncePerValueWarnings) {
  // The order of these steps matters. The set of values outlives a single decode call, so each
  // expectation relies on the lines before it, and the first needs a set that does not yet hold
  // 9999.
  EXPECT_EQ(decode("\x1b[?9999h").log, "warning(stream): unimplemented mode: 9999\n");
  // 9999 was logged just above and 25 is a mode, so nothing is left to log.
  EXPECT_EQ(decode("\x1b[?9999;25h").log, "");
  EXPECT_EQ(decode("\x1b[9999l").lines, Lines{});
  EXPECT_EQ(decode("\x1b[99t\x1b[99t").log,
            "warning(stream): ignoring CSI t with unimplemented parameter: ESC [  { 99 } t\n");
  // The value remembered is the first parameter: the second 5 is silent, and 6 is new and logs
  // again.
  EXPECT_EQ(decode("\x1b[?5c\x1b[?5c\x1b[?6c").log,
            "warning(stream): invalid device attributes command: ESC [ ? { 5 } c\n"
            "warning(stream): invalid device attributes command: ESC [ ? { 6 } c\n");
  EXPECT_EQ(decode("\x1b[?22h").log, "warning(stream): unimplemented mode: 22\n");
  // Silent because the set holds bare numbers, not pairs of warning and number: 22 went in as a
  // mode on the line before.
  EXPECT_EQ(decode("\x1b[22t").log, "");
  EXPECT_EQ(decode("\x1b[?51h").log, "warning(stream): unimplemented mode: 51\n");
  EXPECT_EQ(decode("\x1b#3").log, "");  // '3' is 51
  // Not once per value: the save and restore warnings.
  EXPECT_EQ(decode("\x1b[?9999s\x1b[?9999s").log,
            "warning(stream): unimplemented save mode: 9999\n"
            "warning(stream): unimplemented save mode: 9999\n");
}

// Needs an empty set at the start. The values 9000 to 9015 take all sixteen places, and each must
// still log once.
TEST_F(CsiDecodeTest, SixteenValuesFillTheSet) {
  std::string expected;
  for (int i = 0; i < 16; ++i) {
    std::string number = std::to_string(9000 + i);
    EXPECT_EQ(decode("\x1b[?" + number + "h").log,
              "warning(stream): unimplemented mode: " + number + "\n");
  }
  // None of these values has been logged before, yet all stay silent: once the set is full, a new
  // value is suppressed and not reported each time.
  EXPECT_EQ(decode("\x1b[?9100h\x1b[99t\x1b[?m\x1b[?5c\x1b[22t\x1b(C").log, "");
  // This warning also carries a value but does not go through the set, so it still logs when the
  // set is full.
  EXPECT_EQ(decode("\x1b[2g").log, "warning(stream): unknown tab clear mode: @fromBackingInt(2)\n");
}

// The handler's hook sees each record before its actions.
TEST_F(CsiDecodeTest, ObservedRecordPrecedesItsActions) {
  testing::RecordingStream stream;
  ::testing::internal::CaptureStderr();
  // The second record is invalid, so the test also shows that the hook sees a record that yields
  // no action. The literal is split before D because D is a hex digit and would otherwise join the
  // escape.
  stream_next_slice(stream, "\x1b[3E\x1b[1;2;3H\x1b" "D");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning(stream): invalid CUP command: ESC [  { 1, 2, 3 } H\n");
  // The record line comes before both actions of CSI 3 E, and the rejected CUP leaves its record
  // line alone.
  EXPECT_EQ(stream.handler.lines(),
            (Lines{"csi 3 E", "cursor_down", "carriage_return", "csi 1;2;3 H", "esc D", "index"}));
  stream_deinit(stream);
}

// A failed mode is the handler's to log; the list goes on.
TEST_F(CsiDecodeTest, FailedModeDoesNotStopTheList) {
  testing::RecordingStream stream;
  // Makes the handler fail on set_mode, so both modes in the list fail in turn.
  stream.handler.fail_tag = StreamActionTag::set_mode;
  ::testing::internal::CaptureStderr();
  stream_next_slice(stream, "\x1b[?25;7h");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning(recorder): error handling VT action action=.set_mode err=error.OutOfMemory\n"
            "warning(recorder): error handling VT action action=.set_mode err=error.OutOfMemory\n");
  // Two set_mode lines prove that the second parameter was still delivered after the first one
  // failed.
  EXPECT_EQ(stream.handler.lines(), (Lines{"csi ?25;7 h", "set_mode", "set_mode"}));
  stream_deinit(stream);
}

}  // namespace stream_csi_dispatch_test
}  // namespace plinket::terminal
