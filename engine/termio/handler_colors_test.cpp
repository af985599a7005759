/*
 * Feeds raw escape sequences through a StreamFixture and compares what comes out: the replies
 * meant for the program, the color_change messages meant for the host, the colours kept in the
 * terminal and, in some tests, the log. Taking the messages or replies empties the fixture's list,
 * so a test reads each list once after the input it checks. Host messages are compared as short
 * texts, which keeps both their order and their values in the expectation.
 */
#include "engine/termio/handler_colors.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/terminal/terminal.h"
#include "engine/termio/termio_stream_test_util.h"
#include "engine/termio/termio_test_util.h"

namespace plinket::termio {
namespace {

using runtime::ColorChange;
using runtime::SurfaceMessageTag;

// Also a check that nothing else was sent: a message with another tag fails the test, though the
// loop goes on.
std::vector<ColorChange> color_changes(StreamFixture& f) {
  std::vector<ColorChange> out;
  for (const runtime::SurfaceMessage& message : f.messages()) {
    EXPECT_EQ(message.tag, SurfaceMessageTag::color_change);
    out.push_back(message.color_change);
  }
  return out;
}

// Gives kind:number=r,g,b in decimal. Kind 0 is a palette entry, 1 a special colour and 2 a
// dynamic one, whose number is its OSC code, so setting OSC 10 to 01/02/03 reads "2:10=1,2,3".
std::string change_text(const ColorChange& c) {
  return std::to_string(c.kind) + ":" + std::to_string(c.number) + "=" + std::to_string(c.r) + "," +
         std::to_string(c.g) + "," + std::to_string(c.b);
}

std::vector<std::string> change_texts(StreamFixture& f) {
  std::vector<std::string> out;
  for (const ColorChange& c : color_changes(f)) out.push_back(change_text(c));
  return out;
}

TEST(HandlerColorsTest, QueryReplies) {
  struct Case {
    OscColorReportFormat format;
    std::optional<config::Rgb> foreground_default;
    std::string_view input;
    std::vector<std::string> replies;
  };
  using F = OscColorReportFormat;
  // The 16-bit form writes each byte twice, so 0xcd becomes cdcd, and the 8-bit form writes it
  // once. A reply ends the way its query did, in BEL or in ESC and a backslash.
  const Case cases[] = {
      {F::bits16, {}, "\x1b]4;1;?\x07", {"\x1b]4;1;rgb:cdcd/0000/0000\x07"}},
      {F::bits8, {}, "\x1b]4;1;?\x07", {"\x1b]4;1;rgb:cd/00/00\x07"}},
      {F::bits8, config::Rgb{1, 2, 3}, "\x1b]10;?\x1b\\", {"\x1b]10;rgb:01/02/03\x1b\\"}},
      {F::none, config::Rgb{1, 2, 3}, "\x1b]10;?\x1b\\", {}},
      // No cursor colour: the cursor is drawn in the foreground.
      {F::bits16, config::Rgb{0x12, 0x34, 0x56}, "\x1b]12;?\x07", {"\x1b]12;rgb:1212/3434/5656\x07"}},
      // Neither a set value nor a default: nothing to report.
      {F::bits16, {}, "\x1b]10;?\x07\x1b]12;?\x07", {}},
  };
  for (const Case& c : cases) {
    StreamFixture f;
    f.handler().osc_color_report_format = c.format;
    f.t.terminal.colors.foreground.default_ = c.foreground_default;
    // Set by hand so that the expected replies do not depend on the palette the terminal starts
    // with.
    f.t.terminal.colors.palette.current[1] = {0xcd, 0, 0};
    f.feed(c.input);
    EXPECT_EQ(f.replies(), c.replies) << ::testing::PrintToString(c.input);
  }
}

// The colour set by the first sequence is what the second reports, with its two-digit parts
// widened to four.
TEST(HandlerColorsTest, BackgroundQueryEndedBySt) {
  StreamFixture f;
  f.handler().osc_color_report_format = OscColorReportFormat::bits16;
  f.feed("\x1b]11;rgb:ab/cd/ef\x1b\\\x1b]11;?\x1b\\");
  EXPECT_EQ(f.replies(), std::vector<std::string>{"\x1b]11;rgb:abab/cdcd/efef\x1b\\"});
}

// The query sits between two sets in one list, so the sets on both sides of it must apply although
// it gets no answer. 0x11, 0x22, 0x33 reach the host as 17,34,51, and resetting entry 2 adds a
// third message with its base colour.
TEST(HandlerColorsTest, FormatNoneStillAppliesSetsAndResets) {
  StreamFixture f;
  f.feed("\x1b]4;1;rgb:11/22/33;1;?;2;rgb:44/55/66\x07\x1b]104;2\x07");
  EXPECT_TRUE(f.replies().empty());
  EXPECT_EQ(f.t.terminal.colors.palette.current[1], (config::Rgb{0x11, 0x22, 0x33}));
  EXPECT_EQ(f.t.terminal.colors.palette.current[2], (*f.t.terminal.colors.palette.base)[2]);
  config::Rgb base = (*f.t.terminal.colors.palette.base)[2];
  EXPECT_EQ(change_texts(f), (std::vector<std::string>{"0:1=17,34,51", "0:2=68,85,102",
                                                       change_text({0, 2, base.r, base.g, base.b})}));
}

TEST(HandlerColorsTest, SpecialAndUnkeptDynamicColoursAreLoggedAndStillAnnounced) {
  StreamFixture f;
  std::string log = capture_log([&] { f.feed("\x1b]5;0;rgb:11/22/33\x07\x1b]13;rgb:01/01/01\x07"); });
  EXPECT_NE(log.find("setting special colors not implemented"), std::string::npos) << log;
  EXPECT_NE(log.find("setting dynamic color pointer_foreground not implemented"), std::string::npos) << log;
  EXPECT_EQ(change_texts(f), (std::vector<std::string>{"1:0=17,34,51", "2:13=1,1,1"}));
}

// Resetting the foreground drops its override but sends nothing, as there is no default to name.
// Resetting the background sends 9,9,9 even though no override had been set.
TEST(HandlerColorsTest, DynamicResetAnnouncesOnlyAPresentDefault) {
  StreamFixture f;
  f.t.terminal.colors.foreground.default_.reset();
  f.t.terminal.colors.background.default_ = config::Rgb{9, 9, 9};
  f.feed("\x1b]10;rgb:01/02/03\x07\x1b]110\x07\x1b]111\x07");
  EXPECT_FALSE(f.t.terminal.colors.foreground.override_);
  EXPECT_EQ(change_texts(f), (std::vector<std::string>{"2:10=1,2,3", "2:11=9,9,9"}));
}

TEST(HandlerColorsTest, PaletteResetRestoresOnlyChangedEntriesInOrder) {
  StreamFixture f;
  f.feed("\x1b]4;200;rgb:01/01/01;3;rgb:02/02/02\x07");
  (void)f.messages();
  // The messages of the two sets were taken just before, so the two counted below come from the
  // reset alone. It goes by index, 3 before 200, although 200 was set first.
  f.feed("\x1b]104\x07");
  const terminal::Palette& base = *f.t.terminal.colors.palette.base;
  std::vector<ColorChange> changes = color_changes(f);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].number, 3);
  EXPECT_EQ(changes[1].number, 200);
  EXPECT_EQ(changes[1].r, base[200].r);
  EXPECT_TRUE(f.t.terminal.colors.palette.changed.none());
}

// Past the 1024-byte scratch every report still leaves whole and in order.
TEST(HandlerColorsTest, QueryOfTheWholePaletteAnswersEveryEntry) {
  // A report here takes 18 bytes plus the digits of its index, 19 to 21 in all, so the 256 reports
  // come to 5266 bytes and need at least six writes.
  StreamFixture f;
  f.handler().osc_color_report_format = OscColorReportFormat::bits8;
  std::string input = "\x1b]4";
  std::string expected;
  const terminal::Palette& palette = f.t.terminal.colors.palette.current;
  for (int i = 0; i < 256; ++i) {
    input += ";" + std::to_string(i) + ";?";
    expected +=
        fmt::format("\x1b]4;{};rgb:{:02x}/{:02x}/{:02x}\x07", i, palette[i].r, palette[i].g, palette[i].b);
  }
  std::string log = capture_log([&] { f.feed(input + "\x07"); });
  EXPECT_EQ(log, "");
  std::string joined;
  std::vector<std::string> replies = f.replies();
  EXPECT_GT(replies.size(), 1u);
  for (const std::string& reply : replies) {
    // The fixture puts "owned:" before a reply too long to travel inside its message; those six
    // characters are left out of the size and of the joined text. Starting with a report's first
    // bytes and ending in BEL shows that no report was split.
    ASSERT_TRUE(reply.starts_with("owned:\x1b]4;")) << reply;
    EXPECT_TRUE(reply.ends_with("\x07"));
    EXPECT_LE(reply.size() - 6, 1024u);
    joined += reply.substr(6);
  }
  EXPECT_EQ(joined, expected);
}

TEST(HandlerColorsTest, KittyColourProtocol) {
  struct Case {
    std::string_view input;
    std::vector<std::string> replies;
    std::string_view log;
    std::vector<std::string> changes;
  };
  // A set and a query in one sequence run in order, so "5=?" sees the colour set just before it. A
  // colour with neither a value nor a default is reported with nothing after the equals sign, and
  // an unsupported key still gets a reply, but an empty one.
  const Case cases[] = {
      {"\x1b]21;selection_foreground=?\x1b\\",
       {"\x1b]21\x1b\\"},
       "ignoring unsupported kitty color protocol key: selection_foreground",
       {}},
      {"\x1b]21;cursor=?\x07", {"\x1b]21;cursor=\x07"}, "", {}},
      {"\x1b]21;5=rgb:01/02/03;5=?\x07", {"\x1b]21;5=rgb:01/02/03\x07"}, "", {"0:5=1,2,3"}},
      {"\x1b]21;background=rgb:0a/0b/0c;background=?;foreground=?\x07",
       {"owned:\x1b]21;background=rgb:0a/0b/0c;foreground=\x07"},
       "",
       {"2:11=10,11,12"}},
      // A reset tells the host the default, where there is one.
      {"\x1b]21;cursor=rgb:01/02/03;cursor;background\x07", {}, "", {"2:12=1,2,3", "2:11=0,0,0"}},
  };
  for (const Case& c : cases) {
    StreamFixture f;
    // Only the background has a default, so in the last case resetting the cursor sends nothing
    // while resetting the background sends 0,0,0.
    f.t.terminal.colors.foreground.default_.reset();
    f.t.terminal.colors.cursor.default_.reset();
    f.t.terminal.colors.background.default_ = config::Rgb{0, 0, 0};
    std::string log = capture_log([&] { f.feed(c.input); });
    EXPECT_EQ(f.replies(), c.replies) << ::testing::PrintToString(c.input);
    // An empty text would be found in any log, so these cases compare the whole log instead.
    if (c.log.empty()) {
      EXPECT_EQ(log, "");
    } else {
      EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
    EXPECT_EQ(change_texts(f), c.changes) << ::testing::PrintToString(c.input);
  }
}

}  // namespace
}  // namespace plinket::termio
