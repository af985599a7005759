/*
 * Drives the OSC 7501 code at three levels: the report check, the finders and the decoder called
 * directly, the parser through a fixture, and a terminal stream fed raw escape sequences. Tables
 * pair an input with a text describing its outcome, so accepted and refused payloads sit side by
 * side. The stream tests add what the host callback receives and what is written back to the
 * program. Sizes are tried on both sides of their limits.
 */
#include "engine/terminal/osc/parsers/osc_program_status.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/terminal/osc/osc_test_util.h"
#include "engine/terminal/osc/stream_terminal_osc_text.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace osc_program_status_test {

using testing::OscCase;

// Folds both outcomes into one string, the error's name or the state's, so that one table can hold
// valid and refused payloads.
std::string checked(std::string_view payload) {
  Result<ProgramStatusState> state = program_status_check_report(payload);
  if (!state) return std::string(error_name(state.error()));
  return std::string(testing::osc_program_status_state_name(*state));
}

// Builds long base64 from whole groups: "QUFB" is "AAA", so a repetition adds 4 encoded characters
// and 3 decoded bytes.
std::string repeat(size_t count, std::string_view part) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += part;
  return out;
}

class OscProgramStatusTest : public testing::OscParserFixture {
 protected:
  // BEL ends the sequence unless a test passes another byte, such as ESC for ST or 0x9C for its
  // one-byte form.
  std::string run(std::string_view body, std::optional<uint8_t> terminator = 0x07) {
    return describe(body, terminator);
  }
};

TEST_F(OscProgramStatusTest, QueryAndReport) {
  // A query is exactly "?"; a space or a second "?" beside it yields no command. A valid report
  // keeps its payload as sent, spaces included.
  const OscCase cases[] = {
      {"7501;?", "status query bel"},
      {"7501;state=working:id=build/42:app=make",
       "status working \"state=working:id=build/42:app=make\""},
      {"7501; state = done ", "status done \" state = done \""},
      {"7501", "none"},
      {"7501;", "none"},
      {"7501;??", "none"},
      {"7501; ?", "none"},
      {"7501;? ", "none"},
  };
  expect_cases(cases);
  EXPECT_EQ(run("7501;?", 0x1B), "status query st");
  EXPECT_EQ(run("7501;state=idle", 0x9C), "status idle \"state=idle\"");
}

// The length limits follow from base64: a title of 192 bytes is 64 groups or 256 characters, so
// 257 are refused. A message of 2048 bytes needs at most 683 groups or 2732 characters, so 2733
// are refused whatever they hold.
TEST(ProgramStatusCheck, Reports) {
  struct Case {
    std::string payload;
    std::string_view result;
  };
  // The last usable state wins, and "d one" is passed over for the space inside it. An empty last
  // state is not passed over: it refuses the report although an earlier one was valid.
  const Case cases[] = {
      {"state=working:id=build/42:app=make", "working"},
      {"", "InvalidState"},
      {"??", "InvalidState"},
      {"id=a", "InvalidState"},
      {"state=paused", "InvalidState"},
      {"state=Working", "InvalidState"},
      {"state=idle:state=done", "done"},
      {"state=done:state=d one", "done"},
      {"state=idle:state=", "InvalidState"},
      {"\tstate\v=\r\nclear\f", "clear"},
      {"noequals:state=blocked::", "blocked"},
      // Identifiers: 8 segments of 1 to 32 characters.
      {"state=idle:id=a/b/c/d/e/f/g/h", "idle"},
      {"state=idle:id=a/b/c/d/e/f/g/h/i", "TooLong"},
      {"state=idle:id=a//b", "InvalidId"},
      {"state=idle:id=", "InvalidId"},
      {"state=idle:id=/a", "InvalidId"},
      {"state=idle:id=a/", "InvalidId"},
      {"state=idle:id=a b", "InvalidId"},
      {"state=idle:id=a,b", "InvalidId"},
      {"state=idle:id=A_z.0+9-x", "idle"},
      {"state=idle:app=" + std::string(32, 'x') + "", "idle"},
      {"state=idle:app=" + std::string(33, 'x'), "TooLong"},
      {"state=idle:app=any thing!", "idle"},
      // Keys of more than 16 characters, known or not.
      {"state=idle:" + std::string(16, 'k') + "=1", "idle"},
      {"state=idle:" + std::string(17, 'k') + "=1", "TooLong"},
      // The first failing check decides.
      {"id=a b:" + std::string(17, 'k') + "=1", "TooLong"},
      {"state=idle:title=abc!", "idle"},
      {"state=idle:msg=abc!", "idle"},
      {"state=idle:title=SGVsbG8", "idle"},
      {"state=idle:title=SGVsbG8=", "idle"},
      {"state=idle:title=SGVsbA==:msg=d29ybGQ", "idle"},
      {"state=idle:title=", "idle"},
      {"state=idle:title=aGk=:title=bad!", "idle"},
      {"state=idle:title=SGVsbG8%", "idle"},
      {"state=idle:title=SGVsbG8=:title=@", "idle"},
      {"state=idle:title=a", "InvalidText"},
      {"state=idle:title=SGVs=", "InvalidText"},
      {"state=idle:title=SG-s", "InvalidText"},
      {"state=idle:title=CQ", "InvalidText"},      // a tab
      {"state=idle:msg=Gw", "InvalidText"},        // ESC
      {"state=idle:msg=fw", "InvalidText"},        // DEL
      {"state=idle:msg=wp8", "InvalidText"},       // U+009F
      {"state=idle:msg=wqA", "idle"},              // U+00A0
      {"state=idle:msg=gA", "InvalidText"},        // not UTF-8
      {"state=idle:title=" + repeat(64, "QUFB"), "idle"},
      {"state=idle:title=" + std::string(257, 'A'), "TooLong"},
      {"state=idle:msg=" + repeat(683, "QUFB"), "TooLong"},  // 2049 bytes decoded
      {"state=idle:msg=" + repeat(682, "QUFB") + "QUE", "idle"},  // 2048 bytes
      {"state=idle:msg=" + std::string(2733, 'A'), "TooLong"},
      // Lengths count even for values the finders pass over.
      {"state=idle:msg=" + std::string(2733, '!'), "TooLong"},
  };
  // The payload is printed on a mismatch because all cases fail at this same line.
  for (const Case& c : cases) EXPECT_EQ(checked(c.payload), c.result) << c.payload;
}

TEST(ProgramStatusFind, LastValidValue) {
  // The third value has a '!' outside the alphabet, so the second, the last usable one, is
  // returned.
  EXPECT_EQ(program_status_find_msg("msg=aGk=:msg=d29ybGQ:msg=bad!"), "d29ybGQ");
  EXPECT_EQ(program_status_find_msg(" msg = aGk= "), "aGk=");
  // An empty value is found as "", which callers can tell from a missing field, nullopt.
  EXPECT_EQ(program_status_find_msg("msg="), "");
  EXPECT_EQ(program_status_find_msg("title=aGk="), std::nullopt);
  EXPECT_EQ(program_status_find_msg("msg=a b"), std::nullopt);
  EXPECT_EQ(program_status_find_title("title=aGk=:msg=x"), "aGk=");
}

TEST(ProgramStatusDecode, Base64Text) {
  std::array<uint8_t, kProgramStatusDecodeBytes> buffer;
  // The text is copied out at once, since the next call decodes into the same buffer.
  auto decode = [&](std::string_view encoded) -> std::string {
    Result<std::span<const uint8_t>> text = program_status_decode_text(encoded, buffer);
    if (!text) return std::string(error_name(text.error()));
    return std::string(reinterpret_cast<const char*>(text->data()), text->size());
  };
  EXPECT_EQ(decode(""), "");
  EXPECT_EQ(decode("SGVsbG8"), "Hello");
  EXPECT_EQ(decode("SGVsbG8="), "Hello");
  EXPECT_EQ(decode("w6k"), "\xc3\xa9");
  EXPECT_EQ(decode("SGVsbG8=="), "InvalidText");
  // Five characters leave one over after a group of four; its 6 bits cannot make a byte.
  EXPECT_EQ(decode("SGVsb"), "InvalidText");
  EXPECT_EQ(decode("SGVs bG8"), "InvalidText");
  EXPECT_EQ(decode("SG=sbG8="), "InvalidText");
  // 683 groups make 2049 bytes, one more than the buffer holds. 682 groups and the two bytes of
  // "QUE=" make 682 * 3 + 2 = 2048 and fill it exactly.
  EXPECT_EQ(decode(repeat(683, "QUFB")), "TooLong");
  EXPECT_EQ(decode(repeat(682, "QUFB") + "QUE="), std::string(2048, 'A'));
  EXPECT_EQ(decode("AAAA"), "InvalidText");  // NUL bytes
}

TEST_F(OscProgramStatusTest, RefusalsAreLogged) {
  EXPECT_EQ(logged("7501;state=paused"),
            "warning(osc_program_status): invalid OSC 7501 report err=error.InvalidState\n");
  EXPECT_EQ(logged("7501;state=idle:id=a//b"),
            "warning(osc_program_status): invalid OSC 7501 report err=error.InvalidId\n");
  // A missing payload and a query are no faulty reports, so neither leaves a warning.
  EXPECT_EQ(logged("7501"), "");
  EXPECT_EQ(logged("7501;?"), "");
}

TEST_F(OscProgramStatusTest, PayloadOf4087BytesAtMost) {
  // "state=idle:" takes 11 bytes, so 4076 bytes of padding bring the payload to exactly 4087.
  std::string padding(4087 - std::string_view("state=idle:").size(), 'x');
  std::string body = "7501;state=idle:" + padding;
  EXPECT_EQ(run(body), "status idle \"state=idle:" + padding + "\"");
  EXPECT_EQ(logged(body + "x"),
            "warning(osc_program_status): OSC 7501 sequence too long len=4088\n");
  EXPECT_EQ(run(body + "x"), "none");
}

TEST_F(OscProgramStatusTest, WithoutAllocatorInTheFixedCapture) {
  parser_.alloc.reset();
  EXPECT_EQ(run("7501;state=working"), "status working \"state=working\"");
  // 11 + 2048 = 2059 bytes overrun the 2048-byte fixed buffer, although the payload is well below
  // 4087.
  EXPECT_EQ(run("7501;state=idle:" + std::string(2048, 'x')), "none");
}


TEST(OscProgramStatusStream, ReportsReachTheCallback) {
  // The outcome must not depend on where the payload is captured, so the same input runs through
  // both kinds of capture.
  for (bool with_allocator : {false, true}) {
    SCOPED_TRACE(with_allocator ? "allocating capture" : "fixed capture");
    StreamTerminalTest st(10, 3, true);
    if (with_allocator) {
      st.stream.parser.osc_parser.alloc = c_allocator();
      st.stream.parser.osc_parser.capture_max_bytes = 8u << 20;
    }
    ::testing::internal::CaptureStderr();
    st.feed("\x1b]7501;state=working:id=build/42:app=make\x07");
    // Feeding single bytes splits the introducer, the payload and the two-byte ST across calls.
    st.feed_bytewise("\x1b]7501;state=done:msg=aGk=\x1b\\");
    // Both reports are refused and must be missing from the host's list below. Their warnings go
    // to the captured stderr.
    st.feed("\x1b]7501;state=paused\x07\x1b]7501;state=idle:id=a//b\x07");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(st.host, (std::vector<std::string>{
                           "program_status 1 \"state=working:id=build/42:app=make\"",
                           "program_status 2 \"state=done:msg=aGk=\"",
                       }));
    // Reports are one-way: the program gets no answer, not even to a refused one.
    EXPECT_EQ(st.written, "");
  }
}

TEST(OscProgramStatusStream, QueryAnsweredOnlyWithTheCallback) {
  StreamTerminalTest st(10, 3, true);
  st.feed("\x1b]7501;?\x07");
  st.feed_bytewise("\x1b]7501;?\x1b\\");
  // An answer ends with the terminator its query used, BEL first and then ST.
  EXPECT_EQ(st.written, std::string(kProgramStatusCapabilities) + "\x07" +
                            std::string(kProgramStatusCapabilities) + "\x1b\\");

  st.written.clear();
  // Without the callback the host does not support the feature, so the query stays unanswered.
  st.handler().callbacks.program_status = nullptr;
  st.feed("\x1b]7501;?\x07");
  EXPECT_EQ(st.written, "");
}

}  // namespace osc_program_status_test
}  // namespace plinket::terminal
