/*
 * Feeds escape strings to a terminal handler and compares what it writes back, one recorded reply
 * per write, with the exact bytes expected. The query tables use a fresh handler for each case, so
 * settings made by one case cannot reach the next. Tests of rejected input capture stderr around
 * the feed and compare the whole text, which fixes the number and order of log lines as well as
 * their wording. Several then send a valid query on the same handler to show that a bad string
 * leaves nothing behind.
 */
#include "engine/terminal/stream_terminal_dcs.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/terminal/stream_terminal_reports_test_util.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace stream_terminal_dcs_test {

using Replies = std::vector<std::string>;

// Reading the characters as unsigned char keeps bytes above 0x7F at two digits: 0xFE becomes "FE".
std::string hex(std::string_view text) {
  std::string out;
  for (unsigned char c : text) out += fmt::format("{:02X}", c);
  return out;
}

// The names must already be hex, separated by semicolons.
std::string xtgettcap(std::string_view names) { return "\x1bP+q" + std::string(names) + "\x1b\\"; }

// The reply for a capability, built from its name and value as the table
// states them.
std::string capability(std::string_view name, std::optional<std::string_view> value = std::nullopt) {
  // A capability without a value has no "=" part: "Tc" gives ESC P 1 + r 5463 ST. Digits are upper
  // case however the query spelled them.
  std::string out = "\x1bP1+r" + hex(name);
  if (value) out += "=" + hex(*value);
  return out + "\x1b\\";
}

// This reply does not carry the name, so its place among the replies is what ties it to the query.
const std::string kUnknown = "\x1bP0+r\x1b\\";

struct XtgettcapCase {
  std::string_view request;
  Replies replies;
};

TEST(StreamTerminalDcs, Xtgettcap) {
  // An empty name between or before semicolons is answered as unknown, but a trailing semicolon
  // adds nothing: "6974;;6974;" gives three replies, not four. The "436F" row spells its reply
  // out, 323536 being "256", so the helper's encoding is checked against a literal. Some values
  // are raw bytes, such as ESC 8 for rc, while others keep their escapes as text: cr is a
  // backslash and the letter r.
  const XtgettcapCase cases[] = {
      {"5463;636F6C6F7273", {capability("Tc"), capability("colors", "256")}},
      {"6b6d", {capability("km")}},  // lower-case hex is accepted
      {"436F", {"\x1bP1+r436F=323536\x1b\\"}},
      {"6974;;6974;", {capability("it", "8"), kUnknown, capability("it", "8")}},
      {";6B6273", {kUnknown, capability("kbs", "\x7f")}},
      {"6B6633", {capability("kf3", "\x1bOR")}},
      {"6B6631", {capability("kf1", "\x1bOP")}},
      {"6B663132", {capability("kf12", "\x1b[24~")}},
      {"6B663133", {capability("kf13", "\x1b[1;2P")}},
      {"6B663239", {capability("kf29", "\x1b[15;5~")}},
      {"6B663633", {capability("kf63", "\x1b[1;4R")}},
      {"6B5550", {capability("kUP", "\x1b[1;2A")}},
      {"6B454E4437", {capability("kEND7", "\x1b[1;7F")}},
      {"6B444336", {capability("kDC6", "\x1b[3;6~")}},
      {"6B4E5854", {capability("kNXT", "\x1b[6;2~")}},
      {"6372", {capability("cr", "\\r")}},
      {"7263", {capability("rc", "\x1b" "8")}},
      {"4D73", {capability("Ms", "\\E]52;%p1%s;%p2%s\\007")}},
      {"5365", {capability("Se", "\x1b[0 q")}},
      {"536D756C78", {capability("Smulx", "\\E[4:%p1%dm")}},
      {"66756C6C6B6264", {capability("fullkbd")}},
      {"7365747267626622", {kUnknown}},  // setrgbf" is not a name
      // Unknown, empty, odd, too short, too long and not hex at all: each
      // is answered as unknown, in its place.
      {"5A5A;;5A5;5A;5A5A5A5A5A5A5A5A;ZZZZ;74", Replies(7, kUnknown)},
      {"", {}},
      {"5463;5A5A;6B6D", {capability("Tc"), kUnknown, capability("km")}},
  };
  for (const XtgettcapCase& c : cases) {
    RecordingHandler r(80, 24);
    r.feed(xtgettcap(c.request));
    EXPECT_EQ(r.replies, c.replies) << c.request;
  }
}

TEST(StreamTerminalDcs, XtgettcapTerminalName) {
  RecordingHandler r(80, 24);
  r.feed(xtgettcap("544E"));
  EXPECT_EQ(r.replies, Replies{kUnknown}) << "no name set";
  // Replies accumulate across feeds, so they are cleared before the next comparison.
  r.replies.clear();

  const std::string name = "xterm-orvane";
  // The span only points at the string, which must stay alive while the query is fed.
  r.handler.terminal_name = std::span(reinterpret_cast<const uint8_t*>(name.data()), name.size());
  // The lower-case query has to match the name key too, and its reply comes back in upper case.
  r.feed(xtgettcap("544e;5463"));
  EXPECT_EQ(r.replies, (Replies{"\x1bP1+r544E=" + hex(name) + "\x1b\\", capability("Tc")}));

  // 128 is the longest name accepted; one byte more, or no bytes at all, is treated as no name.
  for (size_t length : {size_t{128}, size_t{129}, size_t{0}}) {
    r.replies.clear();
    const std::string long_name(length, '\xfe');
    r.handler.terminal_name = std::span(reinterpret_cast<const uint8_t*>(long_name.data()), long_name.size());
    r.feed(xtgettcap("544E"));
    EXPECT_EQ(r.replies,
              length == 128 ? Replies{"\x1bP1+r544E=" + hex(long_name) + "\x1b\\"} : Replies{kUnknown})
        << length;
  }
}

TEST(StreamTerminalDcs, NothingWrittenWithoutTheCallback) {
  StreamTerminalTest st(80, 24);
  st.feed(xtgettcap("5463") + "\x1bP$qm\x1b\\");
  // With no replies to inspect, the idle state is the evidence that both strings were consumed to
  // their end.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(st.handler().dcs.state));
}

// `setup` is fed first to change the terminal; `request` is the text that follows "$q".
struct DecrqssCase {
  std::string_view setup;
  std::string_view request;
  std::string_view reply;
};

TEST(StreamTerminalDcs, Decrqss) {
  // The reply is normalised, not an echo: "38:5:7" returns as 37, "48:5:8" as 100 and background
  // 15 as 107, and the underline colour set by 58 is left out. Left and right margins have a value
  // only once mode 69 is on. Unrecognised requests, including an empty one, get the "no value"
  // form.
  const DecrqssCase cases[] = {
      {"", "m", "\x1bP1$r0m\x1b\\"},
      {"\x1b[1;3;4:2;91;48:2::1:2:3m", "m", "\x1bP1$r0;1;3;4:2;91;48:2::1:2:3m\x1b\\"},
      {"\x1b[2;4;53;5;7;8;9;31;42m", "m", "\x1bP1$r0;2;4;53;5;7;8;9;31;42m\x1b\\"},
      {"\x1b[4:3;38;5;200;48;5;15;58;5;1m", "m", "\x1bP1$r0;4:3;38:5:200;107m\x1b\\"},
      {"\x1b[38;2;255;0;7m", "m", "\x1bP1$r0;38:2::255:0:7m\x1b\\"},
      {"\x1b[38:5:7;48:5:8m", "m", "\x1bP1$r0;37;100m\x1b\\"},
      {"", " q", "\x1bP1$r1 q\x1b\\"},  // a blinking block at creation
      {"\x1b[4 q", " q", "\x1bP1$r4 q\x1b\\"},
      {"\x1b[3 q", " q", "\x1bP1$r3 q\x1b\\"},
      {"\x1b[6 q", " q", "\x1bP1$r6 q\x1b\\"},
      {"\x1b[2 q", " q", "\x1bP1$r2 q\x1b\\"},
      {"", "r", "\x1bP1$r1;24r\x1b\\"},
      {"\x1b[5;10r", "r", "\x1bP1$r5;10r\x1b\\"},
      {"", "s", "\x1bP0$r\x1b\\"},
      {"\x1b[?69h\x1b[3;40s", "s", "\x1bP1$r3;40s\x1b\\"},
      {"", "", "\x1bP0$r\x1b\\"},
      {"", "x", "\x1bP0$r\x1b\\"},
      {"", "\"p", "\x1bP0$r\x1b\\"},
      {"", "qq", "\x1bP0$r\x1b\\"},
  };
  for (const DecrqssCase& c : cases) {
    RecordingHandler r(80, 24);
    r.feed(c.setup);
    r.feed("\x1bP$q" + std::string(c.request) + "\x1b\\");
    // Comparing the full list also checks that the setup itself caused no reply.
    EXPECT_EQ(r.replies, Replies{std::string(c.reply)}) << c.setup << " / " << c.request;
  }
}

// A string cancelled by CAN or SUB asks nothing.
TEST(StreamTerminalDcs, CancelledStringsAreNotAnswered) {
  RecordingHandler r(80, 24);
  // One query of each kind, the first ended by CAN and the second by SUB.
  r.feed("\x1bP$qm\x18" + std::string("\x1bP+q5463\x1a"));
  EXPECT_EQ(r.replies, Replies{});
  EXPECT_TRUE(std::holds_alternative<std::monostate>(r.handler.dcs.state));
  // The query cancelled above, now properly terminated, is answered.
  r.feed("\x1bP$qm\x1b\\");
  EXPECT_EQ(r.replies, Replies{"\x1bP1$r0m\x1b\\"});
}

TEST(StreamTerminalDcs, DecrqssReplyBuilder) {
  RecordingHandler r(80, 24);
  std::array<uint8_t, 256> buffer;
  // Called directly, without the stream or the write callback. The returned span lies inside
  // `buffer`, so it is valid no longer than that array.
  Result<std::span<const uint8_t>> reply = dcs_decrqss_reply(DecrqssRequest::decstbm, r.terminal(), buffer);
  ASSERT_TRUE(reply);
  EXPECT_EQ(std::string(reply->begin(), reply->end()), "\x1bP1$r1;24r\x1b\\");
}

class StreamTerminalDcsLog : public StreamTerminalLogTest {};

TEST_F(StreamTerminalDcsLog, RejectedStrings) {
  RecordingHandler r(80, 24);
  ::testing::internal::CaptureStderr();
  // Three bytes overflow the request and it gets no reply, whereas the two bytes of "qq" in the
  // table above fit and are answered as having no value.
  r.feed("\x1bP$qabc\x1b\\");
  // The body of an unknown string is swallowed silently: one log line for the hook, none for the
  // bytes after it.
  r.feed("\x1bP1$tignored body\x1b\\");
  // 1000 with a second parameter is refused, although "1000p" alone opens a string, as
  // DeinitFreesAnOpenString shows.
  r.feed("\x1bP1000;1p%exit\n\x1b\\");
  r.feed("\x1bP1001p\x1b\\");
  r.feed("\x1bPp\x1b\\");
  r.feed("\x1bP+$q\x1b\\");
  // Six strings, six lines. Intermediates and finals are logged as decimal character codes: 36 is
  // "$", 116 is "t".
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "info(terminal_dcs): error putting byte into DCS handler err=error.OutOfMemory\n"
            "info(terminal_dcs): unknown DCS hook: .{ .intermediates = { 36 }, .params = { 1 }, .final = 116 }\n"
            "info(terminal_dcs): unknown DCS hook: .{ .intermediates = {  }, .params = { 1000, 1 }, .final = 112 }\n"
            "info(terminal_dcs): unknown DCS hook: .{ .intermediates = {  }, .params = { 1001 }, .final = 112 }\n"
            "info(terminal_dcs): unknown DCS hook: .{ .intermediates = {  }, .params = {  }, .final = 112 }\n"
            "info(terminal_dcs): unknown DCS hook: .{ .intermediates = { 43, 36 }, .params = {  }, .final = 113 }\n");
  EXPECT_EQ(r.replies, Replies{});
  // The handler serves the next string normally.
  r.feed(xtgettcap("5463"));
  EXPECT_EQ(r.replies, Replies{capability("Tc")});
}

TEST_F(StreamTerminalDcsLog, XtgettcapLimit) {
  RecordingHandler r(80, 24);
  // Set before the string is fed, so the boundary can be tested with a few bytes.
  r.handler.dcs.max_bytes = 8;
  ::testing::internal::CaptureStderr();
  r.feed(xtgettcap("5463;6B6D"));  // 9 bytes: dropped whole
  // Exactly at the limit. "6B6" is one digit short of a name, so it is answered as unknown while
  // Tc before it is still answered.
  r.feed(xtgettcap("5463;6B6"));   // 8 bytes fit
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "info(terminal_dcs): error putting byte into DCS handler err=error.OutOfMemory\n");
  EXPECT_EQ(r.replies, (Replies{capability("Tc"), kUnknown}));
}

TEST_F(StreamTerminalDcsLog, XtgettcapOverOneMebibyte) {
  RecordingHandler r(80, 24);
  // Grows five bytes at a time and so ends up to five past the limit; a single log line is
  // expected however many bytes follow the one refused.
  std::string names = "5463";
  while (names.size() <= kDcsDefaultMaxBytes) names += ";5463";
  ::testing::internal::CaptureStderr();
  r.feed(xtgettcap(names));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "info(terminal_dcs): error putting byte into DCS handler err=error.OutOfMemory\n");
  EXPECT_EQ(r.replies, Replies{});
}

TEST_F(StreamTerminalDcsLog, XtgettcapBufferThatCannotGrow) {
  RecordingHandler r(80, 24);
  FailingAllocator& memory = r.t.general;
  // With n allocations made so far, number n succeeds and n + 1 fails.
  memory.fail_index = memory.allocations + 1;  // the hook's buffer, then no growth
  ::testing::internal::CaptureStderr();
  // 200 bytes are enough to outgrow the first buffer. Failed growth is logged as WriteFailed,
  // which tells it apart from the OutOfMemory of a string over its limit.
  r.feed(xtgettcap(std::string(200, '6')));
  // Allocation must work again before the next query, which needs a buffer of its own.
  memory.fail_index = SIZE_MAX;
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "info(terminal_dcs): error putting byte into DCS handler err=error.WriteFailed\n");
  r.feed(xtgettcap("5463"));
  EXPECT_EQ(r.replies, Replies{capability("Tc")});
}

// A string still open when the stream is torn down gives its buffer back
// (the fixture checks that nothing is left).
TEST(StreamTerminalDcs, DeinitFreesAnOpenString) {
  // One string for each kind of state: capability names, tmux control mode and a settings request,
  // all left without a terminator.
  for (std::string_view open : {"\x1bP+q5463", "\x1bP1000p%output %1 x", "\x1bP$qm"}) {
    StreamTerminalTest st(80, 24);
    st.feed(open);
    // Confirms that the string really is open; otherwise the teardown at the end of the loop body
    // would prove nothing.
    EXPECT_FALSE(std::holds_alternative<std::monostate>(st.handler().dcs.state)) << open;
  }
}

TEST(StreamTerminalDcs, RecordFormat) {
  static constexpr uint8_t kIntermediates[] = {'$'};
  static constexpr uint16_t kParams[] = {1, 22};
  const ParserDcs dcs{.intermediates = kIntermediates, .params = kParams, .final = 't'};
  // The second member limits the nesting printed: 3 shows the lists in full, 1 replaces their
  // contents with "..." and 0 does so for the whole record.
  EXPECT_EQ(fmt::format("{}", DcsFormatted{dcs, 3}),
            ".{ .intermediates = { 36 }, .params = { 1, 22 }, .final = 116 }");
  EXPECT_EQ(fmt::format("{}", DcsFormatted{dcs, 1}), ".{ .intermediates = { ... }, .params = { ... }, .final = 116 }");
  EXPECT_EQ(fmt::format("{}", DcsFormatted{dcs, 0}), ".{ ... }");
}

}  // namespace stream_terminal_dcs_test
}  // namespace plinket::terminal
