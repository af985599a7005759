/*
 * Checks the exact JSON text of the command records and that decoding it gives back an equal
 * record. The text comparisons fix the key order too, which follows the order of the calls in
 * members.
 */
#include "OrvaneApp/automation/TerminalCommandContext.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(TerminalCommandContextEncoding, AbsentValuesAreNullButRemoteIsLeftOut) {
  TerminalCommandContext context{.id = "abcd", .command = "make", .output = "ok\n"};
  EXPECT_EQ(QueryCodec::json(context.toJSON()),
            R"({"version":1,"id":"abcd","command":"make","output":"ok\n","truncated":false,)"
            R"("exitCode":null,"durationMs":null,"finishedAt":null,"workingDirectory":null})");
  // A null must decode to an absent value again for the two to be equal.
  EXPECT_EQ(TerminalCommandContext::fromJSON(*QueryCodec::parse(QueryCodec::json(context.toJSON()))).value(), context);

  context.remote = TerminalRemoteHost{.host = "dev"};
  context.exitCode = 2;
  // 1.2345 seconds is 1234.5 milliseconds, and the half rounds up to 1235.
  context.durationMs = TerminalCommandContext::milliseconds(1.2345);
  std::string text = QueryCodec::json(context.toJSON());
  EXPECT_NE(text.find(R"("exitCode":2,"durationMs":1235,)"), std::string::npos);
  // The remote comes last, and its own unset fields are left out rather than written as null.
  EXPECT_TRUE(text.ends_with(R"("remote":{"host":"dev"}})"));
  EXPECT_EQ(TerminalCommandContext::fromJSON(*QueryCodec::parse(text)).value(), context);
}

TEST(TerminalCommandContextEncoding, FinishedAtIsWholeSecondsInUtc) {
  using namespace std::chrono;
  // The 942 milliseconds are dropped, so the text says 07 and not 08.
  auto time = sys_days{2026y / March / 1} + 9h + 5min + 7s + 942ms;
  EXPECT_EQ(TerminalCommandContext::finishedAtText(time), "2026-03-01T09:05:07Z");
}

TEST(TerminalCommandListEncoding, EmptyAndFullListsRoundTrip) {
  TerminalCommandList empty{.id = "abcd"};
  EXPECT_EQ(QueryCodec::json(empty.toJSON()), R"({"version":1,"id":"abcd","commands":[]})");
  EXPECT_EQ(TerminalCommandList::fromJSON(*QueryCodec::parse(QueryCodec::json(empty.toJSON()))).value(), empty);

  TerminalCommandList list{.id = "abcd", .commands = {{.at = 1, .command = "ls", .exitCode = 0}}};
  EXPECT_EQ(QueryCodec::json(list.toJSON()),
            R"({"version":1,"id":"abcd","commands":[{"at":1,"command":"ls","exitCode":0,"durationMs":null,"finishedAt":null}]})");
  // An empty list is valid, but a missing commands key makes decoding fail.
  EXPECT_FALSE(TerminalCommandList::fromJSON(*QueryCodec::parse(R"({"version":1,"id":"abcd"})")).has_value());
}

}  // namespace
}  // namespace orvane
