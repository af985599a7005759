#include "engine/terminal/osc/parsers/osc_kitty_color.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/terminal/osc/osc_test_util.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace osc_kitty_color_test {

using testing::OscCase;

class OscKittyColorTest : public testing::OscParserFixture {
 protected:
  std::string run(std::string_view body, std::optional<uint8_t> terminator = 0x07) {
    return describe(body, terminator);
  }
};

TEST_F(OscKittyColorTest, Requests) {
  const OscCase cases[] = {
      {"21;foreground=?", "kitty bel: query foreground"},
      {"21;foreground=", "kitty bel: reset foreground"},
      {"21;foreground", "kitty bel: reset foreground"},
      {"21;4=#ff0000", "kitty bel: set 4 ff0000"},
      {"21;007=?", "kitty bel: query 7"},
      {"21;255=rgb:01/02/03", "kitty bel: set 255 010203"},
      {"21;cursor= ? ", "kitty bel: query cursor"},
      {"21;second_transparent_background=?", "kitty bel: query second_transparent_background"},
      {"21;selection_foreground=red;selection_background=  ",
       "kitty bel: set selection_foreground ff0000, reset selection_background"},
      // Order kept, the same key more than once.
      {"21;1=?;1=#000001;1=?;1=", "kitty bel: query 1, set 1 000001, query 1, reset 1"},
      // Faulty items are skipped, the rest stays.
      {"21;1=?;;2=?", "kitty bel: query 1, query 2"},
      {"21;=red;256=?;Foreground=?;3=nocolor;x=?;5=?", "kitty bel: query 5"},
      {"21;", "kitty bel"},
      {"21;1=?;", "kitty bel: query 1"},
      {"21", "none"},
  };
  expect_cases(cases);
}

TEST_F(OscKittyColorTest, TerminatorOfTheSequence) {
  EXPECT_EQ(run("21;1=?", 0x1B), "kitty st: query 1");
  EXPECT_EQ(run("21;1=?", 0x9C), "kitty st: query 1");
  EXPECT_EQ(run("21;1=?", 0x18), "none");
}

TEST_F(OscKittyColorTest, FaultyItemsAreLogged) {
  const OscCase cases[] = {
      {"21;1=?;;2=?", "warning(osc_kitty_color): zero length key in kitty color protocol\n"},
      {"21;", "warning(osc_kitty_color): zero length key in kitty color protocol\n"},
      {"21;=?", "warning(osc_kitty_color): zero length key in kitty color protocol\n"},
      {"21;256=?", "warning(osc_kitty_color): unknown key in kitty color protocol: 256\n"},
      {"21;Foreground=?",
       "warning(osc_kitty_color): unknown key in kitty color protocol: Foreground\n"},
      {"21;-1=?", "warning(osc_kitty_color): unknown key in kitty color protocol: -1\n"},
      // Only spaces are trimmed: the tab reaches the colour parser.
      {"21;1=\t?", "warning(osc_kitty_color): invalid color format in kitty color protocol: \t?\n"},
      {"21;1= bogus ",
       "warning(osc_kitty_color): invalid color format in kitty color protocol: bogus\n"},
      {"21;1=?", ""},
  };
  for (const OscCase& c : cases) EXPECT_EQ(logged(c.body), c.command) << c.body;
}

std::string items(size_t count, std::string_view item) {
  std::string body = "21";
  for (size_t i = 0; i < count; ++i) body += ";" + std::string(item);
  return body;
}

TEST_F(OscKittyColorTest, AtMost526Requests) {
  const OscCommand* command = testing::osc_run_bytewise(parser_, items(526, "1"));
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->kitty_color_protocol.requests.size(), 526u);

  // The payload lives in the 2048-byte capture: the shortest items reach the limit.
  for (std::string_view extra : {"1=?", "", "bogus"}) {
    std::string body = items(526, "1") + ";" + std::string(extra);
    EXPECT_EQ(logged(body),
              "warning(osc_kitty_color): exceeded limit for number of keys in kitty color "
              "protocol, ignoring\n")
        << "527th item " << extra;
    EXPECT_EQ(run(body), "none");
  }
  // Skipped items do not count towards the limit.
  command = testing::osc_run_bytewise(parser_, "21;;x=1" + items(526, "1").substr(2));
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->kitty_color_protocol.requests.size(), 526u);
}

TEST_F(OscKittyColorTest, OutOfMemoryLosesTheRequestOnly) {
  memory_.fail_index = memory_.allocations;
  EXPECT_EQ(logged("21;1=?;2=?"),
            "warning(osc_kitty_color): unable to append kitty color protocol option: "
            "error.OutOfMemory\n"
            "warning(osc_kitty_color): unable to append kitty color protocol option: "
            "error.OutOfMemory\n");
  EXPECT_EQ(run("21;1=?"), "kitty bel");

  // Failing while growing keeps what was there.
  memory_.fail_index = memory_.allocations + 1;
  EXPECT_EQ(run(items(9, "1=?")), "kitty bel: " + [] {
    std::string out;
    for (int i = 0; i < 8; ++i) out += i == 0 ? "query 1" : ", query 1";
    return out;
  }());
}

TEST_F(OscKittyColorTest, NeedsAnAllocator) {
  parser_.alloc.reset();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run("21;1=?"), "none");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning(osc): An allocator is required to process OSC 21 but none was provided.\n");
}

TEST_F(OscKittyColorTest, ResetFreesTheList) {
  EXPECT_NE(run(items(100, "2=?")), "none");
  EXPECT_GT(memory_.live_bytes, 0u);
  osc_parser_reset(parser_);
  EXPECT_EQ(memory_.live_bytes, 0u);
  // Also when the limit refused the command after the list was built.
  EXPECT_EQ(run(items(530, "2")), "none");
  osc_parser_reset(parser_);
  EXPECT_EQ(memory_.live_bytes, 0u);
}

TEST(KittyColorKeyParse, NamesAndIndices) {
  using K = KittyColorKey::Kind;
  EXPECT_EQ(kitty_color_key_parse("visual_bell"), (KittyColorKey{K::special, 6}));
  EXPECT_EQ(kitty_color_key_parse("0"), (KittyColorKey{K::palette, 0}));
  EXPECT_EQ(kitty_color_key_parse("00000000000000255"), (KittyColorKey{K::palette, 255}));
  for (std::string_view bad : {"", "256", "99999999999", "+1", "1 ", " 1", "cursor ", "CURSOR"}) {
    EXPECT_EQ(kitty_color_key_parse(bad), std::nullopt) << bad;
  }
}


// Through a terminal's stream: the colour OSCs need the parser's allocator.
struct KittyColorHost : StreamTerminalTest {
  KittyColorHost() : StreamTerminalTest(10, 3, true) {
    stream.parser.osc_parser.alloc = c_allocator();
    terminal().colors.foreground.default_ = config::Rgb{0x10, 0x20, 0x30};
    terminal().colors.palette.current[1] = config::Rgb{0xcd, 0, 0};
  }
};

TEST(OscKittyColorStream, QueriesAreAnswered) {
  struct Case {
    std::string_view input;
    std::string_view written;
  };
  const Case cases[] = {
      {"\x1b]21;1=?;foreground=?\x07", "\x1b]21;1=rgb:cd/00/00;foreground=rgb:10/20/30\x07"},
      {"\x1b]21;foreground=?\x1b\\", "\x1b]21;foreground=rgb:10/20/30\x1b\\"},
      {"\x1b]21;256=?;1=?\x07", "\x1b]21;1=rgb:cd/00/00\x07"},
      {"\x1b]21;1=?\x18", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::osc_quoted(c.input));
    for (bool bytewise : {false, true}) {
      KittyColorHost st;
      ::testing::internal::CaptureStderr();
      bytewise ? st.feed_bytewise(c.input) : st.feed(c.input);
      ::testing::internal::GetCapturedStderr();
      EXPECT_EQ(st.written, c.written) << (bytewise ? "byte by byte" : "as one slice");
    }
  }
}

TEST(OscKittyColorStream, SetAndResetReachTheTerminal) {
  KittyColorHost st;
  const config::Rgb base = st.terminal().colors.palette.current[2];
  st.feed("\x1b]21;2=#010203;cursor=red\x1b\\");
  EXPECT_EQ(st.terminal().colors.palette.current[2], (config::Rgb{1, 2, 3}));
  EXPECT_EQ(st.terminal().colors.cursor.override_, (config::Rgb{0xff, 0, 0}));
  st.feed("\x1b]21;2=;cursor\x07");
  EXPECT_EQ(st.terminal().colors.palette.current[2], base);
  EXPECT_FALSE(st.terminal().colors.cursor.override_);
  EXPECT_EQ(st.written, "");
}

}  // namespace osc_kitty_color_test
}  // namespace plinket::terminal
