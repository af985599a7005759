/*
 * Feeds raw terminal input through the decode helpers and compares the resulting actions, written
 * as text, and the log with what is expected; the record formatters are tested directly on
 * hand-built records. The warnings for unimplemented finals are logged once per process, so a test
 * that expects one needs a final byte that nothing has claimed before it.
 */
#include "engine/terminal/stream_esc_dispatch.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/terminal/csi_format.h"
#include "engine/terminal/esc_format.h"
#include "engine/terminal/stream_decode_test_util.h"

namespace plinket::terminal {
namespace stream_esc_dispatch_test {

using testing::check_decode_cases;
using testing::decode;
using testing::DecodeCase;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class EscDecodeTest : public testing::DecodeTest {};

TEST_F(EscDecodeTest, Sequences) {
  // Some literals are split after `\x1b` because a hex escape takes in every hex digit that
  // follows: unsplit, the '6', 'D' or 'c' would become part of the escape. 'H' or 'M' is no hex
  // digit and needs no split. An empty list of actions means that the input is consumed without
  // producing one.
  const DecodeCase cases[] = {
      {"\x1b(0", {"configure_charset g0 dec_special"}},
      {"\x1b)A", {"configure_charset g1 british"}},
      {"\x1b*B", {"configure_charset g2 ascii"}},
      {"\x1b+0", {"configure_charset g3 dec_special"}},
      {"\x1b" "6", {"back_index"}},
      {"\x1b" "7", {"save_cursor"}},
      {"\x1b" "8", {"restore_cursor"}},
      {"\x1b#8", {"decaln"}},
      {"\x1b" "9", {"forward_index"}},
      {"\x1b=", {"set_mode ?66"}},
      {"\x1b>", {"reset_mode ?66"}},
      {"\x1b" "D", {"index"}},
      {"\x1b" "E", {"next_line"}},
      {"\x1bH", {"tab_set"}},
      {"\x1bM", {"reverse_index"}},
      {"\x1bN", {"invoke_charset gl g2 single"}},
      {"\x1bO", {"invoke_charset gl g3 single"}},
      {"\x1bV", {"protected_mode_iso"}},
      {"\x1bW", {"protected_mode_off"}},
      {"\x1bZ", {"device_attributes primary"}},
      {"\x1b\\", {}},
      {"\x1b#\\", {}},
      {"\x1b" "c", {"full_reset"}},
      {"\x1bn", {"invoke_charset gl g2"}},
      {"\x1bo", {"invoke_charset gl g3"}},
      {"\x1b|", {"invoke_charset gr g3"}},
      {"\x1b}", {"invoke_charset gr g2"}},
      {"\x1b~", {"invoke_charset gr g1"}},
  };
  check_decode_cases(cases);
}

// An executed 8-bit control is ESC with the character 0x40 below it.
TEST_F(EscDecodeTest, EightBitControls) {
  // Builds the log line expected beside the action. For 0x84 the character is 0x84 - 0x40 = 0x44,
  // 'D', so the case must yield the same action as ESC D.
  auto info = [](int byte, char c) {
    return fmt::format("info(stream): executing C1 0x{:x} as ESC {}\n", byte, c);
  };
  const DecodeCase cases[] = {
      {"\x1b\x84", {"index"}, info(0x84, 'D')},
      {"\x1b\x85", {"next_line"}, info(0x85, 'E')},
      {"\x1b\x88", {"tab_set"}, info(0x88, 'H')},
      {"\x1b\x8d", {"reverse_index"}, info(0x8d, 'M')},
      {"\x1b\x8e", {"invoke_charset gl g2 single"}, info(0x8e, 'N')},
      {"\x1b\x8f", {"invoke_charset gl g3 single"}, info(0x8f, 'O')},
      {"\x1b\x96", {"protected_mode_iso"}, info(0x96, 'V')},
      {"\x1b\x97", {"protected_mode_off"}, info(0x97, 'W')},
      {"\x1b\x9a", {"device_attributes primary"}, info(0x9a, 'Z')},
  };
  check_decode_cases(cases);
}

TEST_F(EscDecodeTest, UnimplementedActionLogsOncePerFinal) {
  // Three records, one line: the claim is keyed by the final byte alone, so the change from '(' to
  // ')' does not earn 'C' a second warning.
  EXPECT_EQ(decode("\x1b(C\x1b(C\x1b)C").log,
            "warning(stream): unimplemented ESC action: ESC ( C\n");
  // Two different finals get a line each. This also claims 'K', which the check of mode 75 below
  // depends on, so the two must stay in this order.
  EXPECT_EQ(decode("\x1b(K\x1b" "5").log,
            "warning(stream): unimplemented ESC action: ESC ( K\n"
            "warning(stream): unimplemented ESC action: ESC  5\n");
  // Shared with the CSI decoder: 'K' is 75.
  EXPECT_EQ(decode("\x1b[?75h").log, "");
  // A bad charset intermediate is not subject to the claim, so the same record sent twice is
  // logged twice. '-' is 45, just past '+' at 43.
  EXPECT_EQ(decode("\x1b-A\x1b-A").log,
            "warning(stream): invalid charset intermediate: { 45 }\n"
            "warning(stream): invalid charset intermediate: { 45 }\n");
}

TEST(EscFormat, Forms) {
  // The record refers to the caller's characters and is formatted before the lambda returns, while
  // they are still alive.
  auto esc = [](std::string_view intermediates, char final) {
    ParserEsc record{.intermediates = {reinterpret_cast<const uint8_t*>(intermediates.data()),
                                       intermediates.size()},
                     .final = static_cast<uint8_t>(final)};
    return fmt::format("{}", EscFormatted{record});
  };
  // The intermediates sit between two spaces, and both spaces remain when there are none; hence
  // the double space before 'D'.
  EXPECT_EQ(esc("", 'D'), "ESC  D");
  EXPECT_EQ(esc("#", '9'), "ESC # 9");
  EXPECT_EQ(esc("()", 'B'), "ESC () B");

  auto list = [](std::vector<uint8_t> bytes) {
    return fmt::format("{}", IntermediatesFormatted{bytes});
  };
  // An empty list keeps the padding inside both braces, which leaves two spaces.
  EXPECT_EQ(list({}), "{  }");
  EXPECT_EQ(list({45}), "{ 45 }");
  EXPECT_EQ(list({40, 41}), "{ 40, 41 }");
}

TEST(CsiFormat, Forms) {
  const uint8_t intermediates[] = {'?', '$'};
  const uint16_t params[] = {2};
  ParserCsi csi{.intermediates = intermediates, .params = params, .params_sep = 0, .final = 'p'};
  EXPECT_EQ(fmt::format("{}", CsiFormatted{csi}), "ESC [ ?$ { 2 } p");
  const uint16_t three[] = {1, 2, 3};
  // With three parameters there are two gaps, and a bit is set in `params_sep` for each; the
  // output still has commas.
  ParserCsi cup{.intermediates = {}, .params = three, .params_sep = 0b11, .final = 'H'};
  EXPECT_EQ(fmt::format("{}", CsiFormatted{cup}), "ESC [  { 1, 2, 3 } H");
  // With no intermediates and no parameters the brackets and spaces are all still written, so the
  // fields keep their places.
  ParserCsi bare{.intermediates = {}, .params = {}, .params_sep = 0, .final = 't'};
  EXPECT_EQ(fmt::format("{}", CsiFormatted{bare}), "ESC [  {  } t");
}

}  // namespace stream_esc_dispatch_test
}  // namespace plinket::terminal
