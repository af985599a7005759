/*
 * Pins how OSC 9 payloads are told apart and how OSC 777 is split, by comparing commands in their
 * text form. The OSC 9 tests cover the numeric forms, the remaining forms, the fallback to a
 * notification and the room needed for the NUL. The rxvt tests cover the commands and, separately,
 * which refusals are logged.
 */
#include "engine/terminal/osc/parsers/osc_notify.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/terminal/osc/osc_test_util.h"

namespace plinket::terminal {
namespace osc_notify_test {

using testing::OscCase;

class OscNotifyTest : public testing::OscParserFixture {};

TEST_F(OscNotifyTest, ConemuSleepAndProgress) {
  // A "-" means no progress value. The 20-digit percentage does not fit 64 bits and is dropped,
  // not clamped to 100 as "150" is. States outside 0 to 4 fail the form's condition, so the
  // sequence falls through to a notification.
  const OscCase cases[] = {
      {"9;1;500", "sleep 500"},
      {"9;1;", "sleep 100"},
      {"9;1;20000", "sleep 10000"},
      {"9;1;70000", "sleep 100"},
      {"9;1;-5", "sleep 100"},
      {"9;1;5x", "sleep 100"},
      {"9;4;1", "progress set 0"},
      {"9;4;1;", "progress set -"},
      {"9;4;1;50", "progress set 50"},
      {"9;4;1;150", "progress set 100"},
      {"9;4;1;99999999999999999999", "progress set -"},
      {"9;4;1x50", "progress set 0"},
      {"9;4;2", "progress error -"},
      {"9;4;2;30", "progress error 30"},
      {"9;4;4;7", "progress pause 7"},
      {"9;4;0;50", "progress remove -"},
      {"9;4;3", "progress indeterminate -"},
      {"9;4;", "notify \"\" \"4;\""},
      {"9;4;5", "notify \"\" \"4;5\""},
  };
  expect_cases(cases);
}

TEST_F(OscNotifyTest, ConemuForms) {
  // Prefixes without a semicolon accept whatever follows, as "12abc" and "5;anything" show.
  // Prefixes with one need it: "11" alone and "1x" become notifications.
  const OscCase cases[] = {
      {"9;3;", "tab_title reset"},
      {"9;3;Build", "tab_title \"Build\""},
      {"9;10", "xterm_emulation 1 1"},
      {"9;10;1", "xterm_emulation 1 1"},
      {"9;10;0", "xterm_emulation 0 0"},
      {"9;10;2", "xterm_emulation - 0"},
      {"9;10;3xyz", "xterm_emulation - 1"},
      {"9;10;", "notify \"\" \"10;\""},
      {"9;10;4", "notify \"\" \"10;4\""},
      {"9;12", "prompt fresh_line_new_prompt \"\""},
      {"9;12abc", "prompt fresh_line_new_prompt \"\""},
      {"9;5", "wait_input"},
      {"9;5;anything", "wait_input"},
      {"9;9;/tmp", "pwd \"/tmp\""},
      {"9;2;Hi", "message_box \"Hi\""},
      {"9;6;macro", "guimacro \"macro\""},
      {"9;7;cmd", "run_process \"cmd\""},
      {"9;8;HOME", "env \"HOME\""},
      {"9;11;note", "comment \"note\""},
      {"9;11", "notify \"\" \"11\""},
      {"9;1x", "notify \"\" \"1x\""},
  };
  expect_cases(cases);
}

TEST_F(OscNotifyTest, AnythingElseIsANotification) {
  // The number and its semicolon stay in the body when no form matches, so "0;x" arrives
  // unchanged.
  const OscCase cases[] = {
      {"9;hello world", "notify \"\" \"hello world\""},
      {"9;", "notify \"\" \"\""},
      {"9;0;x", "notify \"\" \"0;x\""},
      {"9;13;x", "notify \"\" \"13;x\""},
      {"9;2", "notify \"\" \"2\""},
      {"9", "none"},
  };
  expect_cases(cases);
}

TEST_F(OscNotifyTest, OnlyTextFormsNeedRoomForTheNul) {
  // The limit shows at 2048 bytes after "9;". A notification of 2047 bytes leaves room for the NUL
  // and one of 2048 does not, but a sleep or wait of 2048 bytes still works because it writes
  // none.
  std::string text(2046, 'x');
  EXPECT_EQ(describe("9;2;" + text.substr(2)), "message_box \"" + text.substr(2) + "\"");
  EXPECT_EQ(describe("9;" + text + "y"), "notify \"\" \"" + text + "y\"") << "2047 bytes";
  EXPECT_EQ(describe("9;" + text + "yz"), "none") << "2048 bytes";
  EXPECT_EQ(describe("9;2;" + text), "none");
  EXPECT_EQ(describe("9;1;" + std::string(2046, '0')), "sleep 0");
  EXPECT_EQ(describe("9;5" + std::string(2047, ';')), "wait_input");
}

TEST_F(OscNotifyTest, RxvtNotify) {
  // The extension name is case-sensitive, and an empty title or body is accepted as long as both
  // semicolons are present.
  const OscCase cases[] = {
      {"777;notify;Hello;World", "notify \"Hello\" \"World\""},
      {"777;notify;;World", "notify \"\" \"World\""},
      {"777;notify;Hello;", "notify \"Hello\" \"\""},
      {"777;notify;a;b;c", "notify \"a\" \"b;c\""},
      {"777;notify", "none"},
      {"777;Notify;a;b", "none"},
      {"777", "none"},
  };
  expect_cases(cases);
}

TEST_F(OscNotifyTest, RxvtMessages) {
  EXPECT_EQ(logged("777;notify;Hello"),
            "warning(osc_rxvt_extension): rxvt notify extension is missing the title\n");
  EXPECT_EQ(logged("777;beep;x"), "warning(osc_rxvt_extension): unknown rxvt extension: beep\n");
  // With no semicolon after the name, the refusal is silent, unlike the missing title above.
  EXPECT_EQ(logged("777;notify"), "");
  EXPECT_EQ(logged("9;1;x"), "") << "OSC 9 never logs";
}

}  // namespace osc_notify_test
}  // namespace plinket::terminal
