#include "engine/terminal/osc/parsers/osc_iterm.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/terminal/osc/osc_test_util.h"

namespace plinket::terminal {
namespace osc_iterm_test {

using testing::OscCase;

class OscItermTest : public testing::OscParserFixture {};

TEST_F(OscItermTest, CopyAndCurrentDir) {
  const OscCase cases[] = {
      {"1337;copy=:SGVsbG8=", "clipboard c \"SGVsbG8=\" st"},
      {"1337;Copy=:a=b", "clipboard c \"a=b\" st"},
      {"1337;Copy=:", "none"},
      {"1337;Copy=:?", "none"},
      {"1337;Copy=SGVsbG8=", "none"},
      {"1337;Copy", "none"},
      {"1337;CurrentDir=/tmp", "pwd \"/tmp\""},
      {"1337;currentdir=/a=b", "pwd \"/a=b\""},
      {"1337;CurrentDir=", "none"},
      {"1337;CurrentDir", "none"},
      {"1337;SetMark", "none"},
      {"1337;Cop=:x", "none"},
      {"1337;", "none"},
      {"1337", "none"},
  };
  expect_cases(cases);
}

TEST_F(OscItermTest, IgnoredKeysLeaveTheStateAlone) {
  describe("1337;SetMark");
  EXPECT_EQ(parser_.state, OscParserState::osc_1337);
  describe("1337;NoSuchKey=1");
  EXPECT_EQ(parser_.state, OscParserState::osc_1337);
}

TEST_F(OscItermTest, KeyTable) {
  EXPECT_EQ(osc_1337_key_lookup("shellintegrationversion"), Osc1337Key::ShellIntegrationVersion);
  EXPECT_EQ(osc_1337_key_lookup("FILE"), Osc1337Key::File);
  EXPECT_EQ(osc_1337_key_lookup("Fil"), std::nullopt);
  EXPECT_EQ(osc_1337_key_lookup("Filex"), std::nullopt);
}

TEST_F(OscItermTest, PayloadOf2048BytesHasNoRoomForTheNul) {
  std::string dir(2047 - 11, 'd');
  EXPECT_EQ(describe("1337;CurrentDir=" + dir), "pwd \"" + dir + "\"");
  EXPECT_EQ(describe("1337;CurrentDir=" + dir + "e"), "none");
  EXPECT_EQ(parser_.state, OscParserState::invalid);
}

}  // namespace osc_iterm_test
}  // namespace plinket::terminal
