/*
 * Bytes are pushed through a stream whose handler writes down each action as a line of text, and
 * those lines are compared with the expected ones. `lines()` shows how the text was cut into
 * slices, while `merged()` joins the printed text so that only its content matters. Warnings are
 * sent to standard error and captured, which lets tests check what was rejected as well as what
 * was executed. Two helper searches that find where plain text stops are tested on their own,
 * position by position.
 */
#include "engine/terminal/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/global_state.h"
#include "engine/terminal/stream_recorder_test_util.h"

namespace plinket::terminal {
namespace stream_test {

using testing::quoted_bytes;
using testing::RecordingStream;
using Lines = std::vector<std::string>;

// Redirects logging for one test and restores the global setting afterwards, so other tests in the
// process keep their destinations.
class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  }
  void TearDown() override {
    stream_deinit(stream_);
    global_state().log_destinations = saved_;
  }

  // Feeds each part in its own call; returns what was logged.
  std::string feed(std::initializer_list<std::string_view> parts) {
    ::testing::internal::CaptureStderr();
    // Separate calls matter: the stream has to carry an unfinished sequence or character from one
    // part to the next.
    for (std::string_view part : parts) stream_next_slice(stream_, part);
    return ::testing::internal::GetCapturedStderr();
  }
  std::string feed(std::string_view bytes) { return feed({bytes}); }
  Lines lines() const { return stream_.handler.lines(); }
  Lines merged() const { return stream_.handler.merged(); }

  RecordingStream stream_;
  LogDestinations saved_;
};

TEST_F(StreamTest, Utf8SplitAcrossCallsPrintsOnce) {
  ::testing::internal::CaptureStderr();
  // The first byte of a three-byte character prints nothing yet; it is held until the next call
  // completes U+20AC.
  stream_next_slice(stream_, "\xE2");
  EXPECT_TRUE(lines().empty());
  stream_next_slice(stream_, "\x82\xAC");
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(lines(), Lines{"print U+20AC"});
}

struct Case {
  std::string_view input;
  Lines merged;
  // The default demands silence: a case without a log text fails if anything is logged.
  std::string_view log = "";
};

// The stream is reused between cases, so only the record is cleared here. The final state check
// ensures that no input leaves a sequence open for the next one.
void check(RecordingStream& stream, const Case& c) {
  SCOPED_TRACE(quoted_bytes(c.input));
  stream.handler.clear();
  ::testing::internal::CaptureStderr();
  stream_next_slice(stream, c.input);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.log);
  EXPECT_EQ(stream.handler.merged(), c.merged);
  EXPECT_EQ(stream.parser.state, ParserState::ground);
}

TEST_F(StreamTest, TextAndControls) {
  // A truncated character gives one replacement, while the invalid pairs C0 AF and F0 80 give one
  // per byte. The byte 0x84 is bad text on its own, ignored when decoded from C2 84, and run as
  // ESC D after an ESC. CAN abandons a CSI, so the rest prints as text; BEL inside a CSI rings at
  // once and the sequence still completes. Literals are split where a following letter would be
  // read as another hex digit.
  const Case cases[] = {
      {"\xE2\x82" "A", {"text \"\xEF\xBF\xBD" "A\""}},
      {"a\x84" "b", {"text \"a\xEF\xBF\xBD" "b\""}},
      {"\xC2\x84", {}, "warning(stream): ignoring UTF-8-decoded C1 controls, first: 0x84\n"},
      {"\x03", {}, "warning(stream): invalid C0 character, ignoring: 0x3\n"},
      {"a\x1a" "b", {"text \"ab\""},
       "warning(stream): invalid C0 character, ignoring: 0x1a\n"},
      {"\x00\x01\x02", {}},
      {"\x1b\x84", {"esc D", "index"}, "info(stream): executing C1 0x84 as ESC D\n"},
      {"\x1b\x18", {}, "warning(stream): invalid C0 character, ignoring: 0x18\n"},
      {"\x1b[1\x18" "2m", {"text \"2m\""}},
      {"\x1b[1\x07\x10" "m", {"bell", "csi 1 m", "set_attributes"}},
      {"\xC0\xAF", {"text \"\xEF\xBF\xBD\xEF\xBF\xBD\""}},
      {"\xF0\x80", {"text \"\xEF\xBF\xBD\xEF\xBF\xBD\""}},
  };
  for (const Case& c : cases) check(stream_, c);
}

TEST_F(StreamTest, C0Execution) {
  const Case cases[] = {
      {"\x05", {"enquiry"}},
      {"\x07", {"bell"}},
      {"\x08", {"backspace"}},
      {"\x09", {"horizontal_tab 1"}},
      {"\x0a\x0b\x0c", {"linefeed", "linefeed", "linefeed"}},
      {"\x0d", {"carriage_return"}},
      {"\x0e", {"invoke_charset gl g1"}},
      {"\x0f", {"invoke_charset gl g0"}},
  };
  for (const Case& c : cases) check(stream_, c);
}

TEST_F(StreamTest, RunsAreCutByControlsInByteOrder) {
  // DEL does not end a run; it stays in the slice. The "g" is ASCII but follows a decoded
  // character, so it arrives as codepoints rather than bytes.
  feed("ab\ncd\x7f\x1b[1mef\xE4\xB8\xAD\rg");
  EXPECT_EQ(lines(), (Lines{"print_slice \"ab\"", "linefeed", "print_slice \"cd\\x7f\"",
                            "csi 1 m", "set_attributes", "print_slice \"ef\"", "print_slice U\"\xE4\xB8\xAD\"",
                            "carriage_return",
                            "print_slice U\"g\""}));
}

// Short runs before an ESC skip the vector decoder: at every length around
// that cut-off a run comes out as one slice, DEL included.
TEST_F(StreamTest, PrintableRunsBeforeAnEscAreOneSliceAtEveryLength) {
  for (size_t length = 1; length <= 20; ++length) {
    SCOPED_TRACE(length);
    stream_.handler.clear();
    const std::string text(length, 'q');
    // Three shapes per length: plain, DEL as the last byte and DEL as the first.
    feed(text + "\x1b[1m" + text + "\x7f\x1b[1m" + "\x7f" + text + "\x1b[1m");
    const std::string slice = "print_slice \"" + text + "\"";
    EXPECT_EQ(lines(), (Lines{slice, "csi 1 m", "set_attributes", "print_slice \"" + text + "\\x7f\"", "csi 1 m",
                              "set_attributes", "print_slice \"\\x7f" + text + "\"", "csi 1 m", "set_attributes"}));
  }
}

TEST(StreamControlCodepointOffset, FindsTheFirstC0OrC1AtEveryPosition) {
  const uint32_t controls[] = {0x00, 0x0A, 0x1B, 0x1F, 0x80, 0x9B, 0x9F};
  // Neighbours of the control ranges, plus values such as 0x100 and 0x180 whose low byte alone
  // would look like a control if the comparison were narrowed.
  const uint32_t printable[] = {0x20, 0x7F, 0xA0, 0x100, 0x180, 0x4E2D, 0x1F600};
  for (uint32_t text : printable) {
    // 21 is odd, so any vector step leaves a remainder to be handled singly. With no control
    // present the result is the length.
    std::vector<uint32_t> codepoints(21, text);
    EXPECT_EQ(stream_control_codepoint_offset(codepoints.data(), codepoints.size()), 21u) << text;
    for (uint32_t control : controls) {
      for (size_t at = 0; at < codepoints.size(); ++at) {
        codepoints.assign(21, text);
        codepoints[at] = control;
        // A later control within reach of the same vector step must not be returned instead of the
        // first.
        if (at + 3 < codepoints.size()) codepoints[at + 3] = control;
        EXPECT_EQ(stream_control_codepoint_offset(codepoints.data(), codepoints.size()), at)
            << text << " " << control << " at " << at;
      }
    }
  }
}

// Lengths and positions on each side of the two-vector, one-vector and
// byte-by-byte steps; a second stop after the first must not be found.
TEST(StreamGroundOffset, FindsTheFirstStopAtEveryPosition) {
  const uint8_t stops[] = {0x00, 0x0D, 0x1B, 0x1F, 0x80, 0xFF};
  for (size_t length = 0; length <= 70; ++length) {
    std::vector<uint8_t> bytes(length, uint8_t('a'));
    bytes.push_back(0x0A);  // past the end: never to be read as in the text
    EXPECT_EQ(stream_ground_offset(bytes.data(), length), length) << length;
    for (uint8_t stop : stops) {
      for (size_t at = 0; at < length; ++at) {
        // Alternates the lowest and highest bytes that must not stop the scan, to catch a bound
        // that is off by one.
        std::fill_n(bytes.begin(), length, uint8_t(at % 2 ? 0x7E : 0x20));
        bytes[at] = stop;
        if (at + 17 < length) bytes[at + 17] = 0x1B;
        EXPECT_EQ(stream_ground_offset(bytes.data(), length), at) << length << " " << int(stop) << " at " << at;
      }
    }
  }
}

TEST_F(StreamTest, CsiSeparatorRuleOnTheFastPath) {
  // A colon is accepted only for 'm', so the whole sequence is dropped with a warning and no
  // action is recorded.
  EXPECT_EQ(feed("\x1b[4:3H"),
            "warning(stream): CSI colon or mixed separators only allowed for 'm' command, got: "
            "ESC [  { 4, 3 } H\n");
  EXPECT_TRUE(lines().empty());
  // An empty parameter reads as 0, as the one before ";5H" does.
  feed("\x1b[4:3m\x1b[?1;2$p\x1b[;5H");
  EXPECT_EQ(lines(), (Lines{"csi 4:3 m", "set_attributes", "csi ?$1;2 p", "csi 0;5 H",
                            "cursor_pos"}));
}

TEST_F(StreamTest, OscTitles) {
  feed("\x1b]2;hello\x07\x1b]0;world\x1b\\\x1b]0;gone\x18");
  EXPECT_EQ(lines(), (Lines{"window_title \"hello\"", "window_title \"world\"", "esc \\"}));
}

TEST_F(StreamTest, OscLongerThanAPieceIsDispatchedOnce) {
  // The body is 9006 bytes, so the parser gets an allocator and a limit large enough to keep all
  // of it.
  stream_.parser.osc_parser.alloc = c_allocator();
  stream_.parser.osc_parser.unknown_max_bytes = 1 << 16;
  std::string body = "12345;" + std::string(9000, 'z');
  feed("\x1b]" + body + "\x07");
  EXPECT_EQ(lines(), Lines{"osc_unknown " + quoted_bytes(body) + " bel"});
}

TEST_F(StreamTest, Apc) {
  feed("\x1b_Gabc\x1b\\");
  EXPECT_EQ(lines(), (Lines{"apc_start", "apc_put_slice \"Gabc\"", "apc_end true", "esc \\"}));
  stream_.handler.clear();
  EXPECT_EQ(feed("\x1b_Gab\x18"), "warning(stream): invalid C0 character, ignoring: 0x18\n");
  EXPECT_EQ(lines(), (Lines{"apc_start", "apc_put_slice \"Gab\"", "apc_end false"}));
  stream_.handler.clear();
  feed("\x1b_a\x07" "b\x9c" "c\x1b_d\x9b");
  EXPECT_EQ(lines(), (Lines{"apc_start", "apc_put_slice \"a\\x07b\"", "apc_end true",
                            "print_slice \"c\"", "apc_start", "apc_put_slice \"d\"",
                            "apc_end false"}));
}

TEST_F(StreamTest, Dcs) {
  feed("\x1bP1$qm\x1b\\");
  EXPECT_EQ(lines(), (Lines{"dcs_hook $1 q", "dcs_put \"m\"", "dcs_unhook", "esc \\"}));
  stream_.handler.clear();
  // Unlike an APC, a cancelled DCS ends with the same `dcs_unhook` as a complete one.
  feed("\x1bPqa\x18");
  EXPECT_EQ(lines(), (Lines{"dcs_hook q", "dcs_put \"a\"", "dcs_unhook"}));
}

TEST_F(StreamTest, TailKeepsAnUnfinishedSequence) {
  stream_.tail_enabled = true;
  // The tail holds just the bytes of a sequence or character still in progress, and is emptied as
  // soon as it completes.
  stream_.tail.limit = 64;
  auto tail = [&] {
    auto bytes = stream_tail_bytes(stream_.tail);
    return std::string(bytes.begin(), bytes.end());
  };
  feed("abc\x1b[3");
  EXPECT_EQ(tail(), "\x1b[3");
  feed(";4");
  EXPECT_EQ(tail(), "\x1b[3;4");
  feed("m");
  EXPECT_EQ(tail(), "");
  EXPECT_EQ(lines(), (Lines{"print_slice \"abc\"", "csi 3;4 m", "set_attributes"}));

  feed("x\xE2\x82");
  EXPECT_EQ(tail(), "\xE2\x82");
  feed("\xAC");
  EXPECT_EQ(tail(), "");

  // The 7 bytes fed next exceed the limit of 4. The tail is then dropped entirely instead of
  // keeping a fragment, and stays empty until that sequence ends; the next one starts afresh.
  stream_.tail.limit = 4;
  feed("\x1b]0;abc");
  EXPECT_TRUE(stream_.tail.overflowed);
  EXPECT_EQ(tail(), "");
  feed("d");
  EXPECT_EQ(tail(), "");
  feed("\x07\x1b[");
  EXPECT_FALSE(stream_.tail.overflowed);
  EXPECT_EQ(tail(), "\x1b[");
}

TEST_F(StreamTest, FailedActionIsLoggedAndTheStreamGoesOn) {
  // The handler reports failure for this action alone. The failure is logged, and the "b" after it
  // must still be printed.
  stream_.handler.fail_tag = StreamActionTag::linefeed;
  EXPECT_EQ(feed("a\nb"),
            "warning(recorder): error handling VT action action=.linefeed "
            "err=error.OutOfMemory\n");
  EXPECT_EQ(lines(), (Lines{"print_slice \"a\"", "linefeed", "print_slice \"b\""}));
}

}  // namespace stream_test
}  // namespace plinket::terminal
