/*
 * Checks the JSON form of CallerInfo in both directions: which members are written, which may be
 * absent when read, and that a filled record survives a round trip.
 */
#include "OrvaneApp/automation/CallerInfo.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(CallerInfoEncoding, AbsentMembersAreLeftOut) {
  // The version is not set here, yet it is written from its default. The text is compared exactly,
  // so the order of calls in members matters too.
  CallerInfo outside{.caller = "outside", .hint = "Requests are asked about."};
  EXPECT_EQ(QueryCodec::json(outside.toJSON()), R"({"version":2,"caller":"outside","hint":"Requests are asked about."})");
  CallerInfo::Entry asking{"read-panes", "ask", std::nullopt};
  EXPECT_EQ(QueryCodec::json(asking.toJSON()), R"({"permission":"read-panes","answer":"ask"})");
}

TEST(CallerInfoDecoding, AbsentStaysAbsentAndCallerIsRequired) {
  // A null pane reads the same as one left out.
  auto decoded = CallerInfo::fromJSON(*QueryCodec::parse(R"({"version":2,"caller":"user","pane":null})"));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_FALSE(decoded->program.has_value());
  EXPECT_FALSE(decoded->remembered.has_value());
  EXPECT_FALSE(decoded->permissions.has_value());
  EXPECT_FALSE(decoded->pane.has_value());
  EXPECT_FALSE(CallerInfo::fromJSON(*QueryCodec::parse(R"({"version":2})")).has_value());

  // Here remembered is false but present, which must not come back as absent.
  CallerInfo program{.caller = "program", .program = "claude", .remembered = false,
                     .pane = "e621e1f8c36c495a93fc0c247a3e6e5f",
                     .permissions = std::vector<CallerInfo::Entry>{{"read-panes", "allowed", "until-exit"}}};
  EXPECT_EQ(CallerInfo::fromJSON(*QueryCodec::parse(QueryCodec::json(program.toJSON()))).value(), program);
  // One entry without its permission makes the whole record fail.
  EXPECT_FALSE(CallerInfo::fromJSON(*QueryCodec::parse(R"({"version":2,"caller":"u","permissions":[{"answer":"ask"}]})")).has_value());
}

}  // namespace
}  // namespace orvane
