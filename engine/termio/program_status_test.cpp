/*
 * Checks the status messages from both ends: some tests feed escape sequences through a
 * StreamFixture, others call the handlers with values made by hand, and both compare the texts or
 * replies the fixture gathered. The expected JSON is spelled out in full, so a change in member
 * order, spacing or null handling fails here. The last test drives the JSON writer alone.
 */
#include "engine/termio/program_status.h"

#include <gtest/gtest.h>

#include "engine/termio/json_writer.h"
#include "engine/termio/termio_stream_test_util.h"
#include "engine/termio/termio_test_util.h"

namespace plinket::termio {
namespace {

using terminal::OscProgramStatus;
using terminal::ProgramStatusState;

// The fixture's label for a program-status message; an allocated one has "(allocated)" after it.
std::string status(std::string_view json) { return "status:" + std::string(json); }

// Skips the OSC parser, so a case can pair any state with any raw text. `text` must outlive the
// report, which only views it.
OscProgramStatus report(ProgramStatusState state, std::string_view text) {
  return OscProgramStatus{.kind = OscProgramStatus::Kind::report,
                          .terminator = terminal::OscTerminator::st,
                          .state = state,
                          .raw = text};
}

TEST(ProgramStatusTest, WorkedExampleThroughTheStream) {
  StreamFixture f;
  f.feed("\x1b]7501;state=working:id=build:progress=42\x1b\\");
  constexpr std::string_view kJson =
      R"({"state":"working","id":"build","app":null,"kind":null,"progress":42,"title":null,"msg":null})";
  // The 87 bytes around an empty id in an idle report, plus 3 for the longer state name, plus 5
  // for "build", minus 2 for 42 in place of null.
  EXPECT_EQ(kJson.size(), 93u);
  EXPECT_EQ(f.message_texts(), std::vector<std::string>{status(kJson)});
}

TEST(ProgramStatusTest, QueryIsAnsweredWithItsOwnTerminator) {
  StreamFixture f;
  // Both queries arrive in one feed, so the replies must keep their order as well as their
  // terminators.
  f.feed("\x1b]7501;?\a\x1b]7501;?\x1b\\");
  EXPECT_EQ(f.replies(), (std::vector<std::string>{"\x1b]7501;?\a", "\x1b]7501;?\x1b\\"}));
  EXPECT_TRUE(f.message_texts().empty());
}

// Each row isolates one rule of the field lookup or of write_report, down to the difference
// between an empty id, kept as "", and an empty app, written as null.
TEST(ProgramStatusTest, FieldCases) {
  using S = ProgramStatusState;
  struct Case {
    S state;
    std::string_view text;
    std::string_view members;  // after "state"
  };
  const Case cases[] = {
      {S::idle, "id=", R"("id":"","app":null,"kind":null,"progress":null)"},
      {S::idle, "x=1", R"("id":null,"app":null,"kind":null,"progress":null)"},
      {S::idle, "app=", R"("id":null,"app":null,"kind":null,"progress":null)"},
      {S::idle, "app=a/b", R"("id":null,"app":null,"kind":null,"progress":null)"},
      {S::idle, "app=vim", R"("id":null,"app":"vim","kind":null,"progress":null)"},
      {S::idle, "id=a:id=b", R"("id":"b","app":null,"kind":null,"progress":null)"},
      {S::idle, "id=a:id=b c", R"("id":"a","app":null,"kind":null,"progress":null)"},
      {S::idle, " id = x ", R"("id":"x","app":null,"kind":null,"progress":null)"},
      {S::blocked, "kind=Question", R"("id":null,"app":null,"kind":null,"progress":null)"},
      {S::working, "kind=question", R"("id":null,"app":null,"kind":null,"progress":null)"},
      {S::blocked, "kind=auth", R"("id":null,"app":null,"kind":"auth","progress":null)"},
      {S::working, "progress=100", R"("id":null,"app":null,"kind":null,"progress":100)"},
      {S::working, "progress=101", R"("id":null,"app":null,"kind":null,"progress":null)"},
      {S::working, "progress=+5", R"("id":null,"app":null,"kind":null,"progress":null)"},
      {S::blocked, "progress=007", R"("id":null,"app":null,"kind":null,"progress":7)"},
      {S::working, "progress=", R"("id":null,"app":null,"kind":null,"progress":null)"},
      {S::done, "progress=5", R"("id":null,"app":null,"kind":null,"progress":null)"},
      {S::clear, "", R"("id":null,"app":null,"kind":null,"progress":null)"},
  };
  // A separate copy of the names in enum order, so that a reordered table in the code under test
  // does not go unnoticed.
  constexpr std::string_view kStates[] = {"idle", "working", "done", "blocked", "error", "clear"};
  for (const Case& c : cases) {
    // A new fixture for each row keeps one row's message out of the next comparison.
    StreamFixture f;
    handler_program_status(f.handler(), report(c.state, c.text));
    // None of the rows carries a title or msg, so both are expected as null throughout.
    std::string expected = "{\"state\":\"" + std::string(kStates[int(c.state)]) + "\"," + std::string(c.members) +
                           ",\"title\":null,\"msg\":null}";
    EXPECT_EQ(f.message_texts(), std::vector<std::string>{status(expected)}) << c.text;
  }
}

TEST(ProgramStatusTest, LongTextsAreAllocatedAndOversizedOnesDropped) {
  // The JSON around an id of n bytes is 87 bytes: 255 and 256 in all.
  struct Case {
    size_t id_bytes;
    std::string_view prefix;
  };
  // 168 + 87 = 255 bytes is the longest text still held inline; one more byte makes 256 and moves
  // it to an allocation.
  for (Case c : {Case{168, "status:"}, Case{169, "status:(allocated)"}}) {
    StreamFixture f;
    std::string text = "id=" + std::string(c.id_bytes, 'a');
    handler_program_status(f.handler(), report(ProgramStatusState::idle, text));
    std::vector<std::string> texts = f.message_texts();
    ASSERT_EQ(texts.size(), 1u);
    // Taking the label off leaves the JSON's own length.
    EXPECT_EQ(texts[0].size() - c.prefix.size(), c.id_bytes + 87);
    EXPECT_TRUE(texts[0].starts_with(c.prefix));
  }
  StreamFixture f;
  // 4020 + 87 = 4107 bytes, 12 more than the 4095-byte buffer holds.
  std::string text = "id=" + std::string(4020, 'a');
  // The handler returns no error, so the log line and the absence of a message are what can be
  // checked.
  std::string log = capture_log([&] { handler_program_status(f.handler(), report(ProgramStatusState::idle, text)); });
  EXPECT_NE(log.find("error handling VT action action=.program_status err=error.WriteFailed"), std::string::npos)
      << log;
  EXPECT_TRUE(f.message_texts().empty());
}

TEST(ProgramStatusTest, ContextMessages) {
  StreamFixture f;
  f.feed("\x1b]3008;start=ctx1\x1b\\");
  EXPECT_EQ(f.message_texts(),
            std::vector<std::string>{
                status(R"({"event":"context","contextAction":"start","id":"ctx1","contextMetadata":""})")});
  terminal::HierarchicalContext context{.action = terminal::HierarchicalContext::Action::end,
                                        .id = "\x1b",
                                        .metadata = "\xff\x41"};
  ASSERT_TRUE(handler_hierarchical_context(f.handler(), context));
  // Expects the end message alone, so the earlier message_texts call must have emptied the list.
  EXPECT_EQ(f.message_texts(),
            std::vector<std::string>{
                status(R"({"event":"context","contextAction":"end","id":"\u001b","contextMetadata":[255,65]})")});
}

TEST(JsonWriterTest, EscapesAndOverflow) {
  std::array<char, 64> buffer;
  JsonWriter writer{.output = buffer};
  ASSERT_TRUE(json_begin_object(writer));
  ASSERT_TRUE(json_object_field(writer, "k"));
  ASSERT_TRUE(json_write_string_value(writer, std::string_view("\"\\\b\f\n\r\t\x01\x7f\xc3\xa9")));
  ASSERT_TRUE(json_end_object(writer));
  EXPECT_EQ(writer.text(), "{\"k\":\"\\\"\\\\\\b\\f\\n\\r\\t\\u0001\x7f\xc3\xa9\"}");
  // "abcd" needs 6 bytes with its quotes, so it cannot fit in 4.
  std::array<char, 4> small;
  JsonWriter tight{.output = small};
  EXPECT_EQ(json_write_string_value(tight, std::string_view("abcd")), fail(Error::WriteFailed));
}

}  // namespace
}  // namespace plinket::termio
