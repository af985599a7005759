/*
 * Covers what TerminalQuery does besides validation: decoding from JSON and encoding back, the
 * list of verb names, putting a terminal's ID in place of ".", and the placement of a web open.
 * Decoding is tested for types and number ranges; whether options suit a verb isn't asked here.
 */
#include "OrvaneApp/automation/TerminalQuery.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using V = TerminalQuery::Verb;

// The 16 flag and count keys that decoding requires.
constexpr std::string_view kRequiredKeys =
    R"("screen":false,"ansi":false,"lines":10,"full":false,"scale":1,"force":false,"shared":false,"close":false,)"
    R"("run":false,"at":1,"check":false,"apply":false,"follow":false,"newOnly":false,"all":false,"workspaces":false)";

// The comma goes in only with members, since JSON allows none before a closing brace. Members must
// be well-formed, because the parse result is dereferenced untested.
Decoded<TerminalQuery> decode(std::string_view members) {
  std::string text = "{" + std::string(kRequiredKeys) + (members.empty() ? "" : ",") + std::string(members) + "}";
  return TerminalQuery::fromJSON(*QueryCodec::parse(text));
}

TEST(TerminalQueryDecoding, NeedsTheVerbAndEveryFlagAndCount) {
  EXPECT_FALSE(TerminalQuery::fromJSON(*QueryCodec::parse(R"({"verb":"list"})")).has_value());
  // Equality with a default query shows that unknown keys are ignored and that kRequiredKeys
  // spells out the defaults, such as lines = 10.
  auto list = decode(R"("verb":"list","unknown":{"x":1})");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(*list, TerminalQuery{});
}

TEST(TerminalQueryDecoding, RefusesWrongVerbsTypesAndRanges) {
  // 4294967296 is 2^32, one more than 32 unsigned bits hold; "List" and "ls" show that verb names
  // match exactly.
  for (std::string_view members : {
           R"("verb":"List")",
           R"("verb":"ls")",
           R"("verb":"list","pid":4294967296)",
           R"("verb":"list","since":-1)",
           R"("verb":"list","lines":2.5)",
           R"("verb":"list","id":7)",
           R"("verb":"list","files":["/a",null])",
           R"("verb":"list","screen":"true")",
       })
    EXPECT_FALSE(decode(members).has_value()) << members;
  // A null reads as absent. The -5 decodes because its range is left to validate().
  auto nulls = decode(R"("verb":"list","id":null,"pid":-5,"since":18446744073709551615)");
  ASSERT_TRUE(nulls.has_value());
  EXPECT_FALSE(nulls->id.has_value());
  EXPECT_EQ(nulls->pid, -5);
  EXPECT_EQ(nulls->since, UINT64_MAX);
}

TEST(TerminalQueryEncoding, DefaultsRoundTripAndOptionalKeysAppearOnlyWhenSet) {
  TerminalQuery plain{.verb = V::layoutSet};
  std::string text = QueryCodec::json(plain.toJSON());
  // Compares text, so the order of the keys is fixed too.
  EXPECT_EQ(text, R"({"verb":"layoutSet",)" + std::string(kRequiredKeys) + "}");
  EXPECT_EQ(TerminalQuery::fromJSON(*QueryCodec::parse(text)).value(), plain);

  TerminalQuery busy{.verb = V::upload, .id = "abcd", .files = std::vector<std::string>{"/x"}, .pid = 12,
                     .recent = 3, .since = 9, .types = std::vector<std::string>{"bell"}};
  EXPECT_EQ(TerminalQuery::fromJSON(*QueryCodec::parse(QueryCodec::json(busy.toJSON()))).value(), busy);
}

TEST(TerminalQueryVerbs, NamesAreExactAndListsComplete) {
  EXPECT_EQ(TerminalQuery::verbNames.size(), 26u);
  EXPECT_EQ(TerminalQuery::verbNames.front(), "list");
  EXPECT_EQ(TerminalQuery::verbNames.back(), "layoutSet");
  // Ties each name's index to its enum value: Verb and verbNames must keep one order.
  for (size_t i = 0; i < TerminalQuery::verbNames.size(); ++i)
    EXPECT_EQ(TerminalQuery::verbNamed(TerminalQuery::verbNames[i]), static_cast<V>(i));
  EXPECT_FALSE(TerminalQuery::verbNamed("whoAmI").has_value());
}

TEST(TerminalQueryHere, DotIsReplacedInIdPeerAndPlace) {
  // The ID replaces the middle part, leaving position and size as they were.
  TerminalQuery open{.verb = V::webOpen, .url = "https://x.org", .place = "below:.:30%"};
  EXPECT_TRUE(open.namesHere());
  TerminalQuery resolved = open.resolvingHere("e621e1f8c36c495a93fc0c247a3e6e5f");
  EXPECT_EQ(resolved.place, "below:e621e1f8c36c495a93fc0c247a3e6e5f:30%");
  EXPECT_FALSE(resolved.namesHere());

  TerminalQuery upload{.verb = V::upload, .id = ".", .peer = "."};
  TerminalQuery up = upload.resolvingHere("abcd");
  EXPECT_EQ(up.id, "abcd");
  EXPECT_EQ(up.peer, "abcd");
  // A reference must be "." as a whole to count.
  EXPECT_FALSE((TerminalQuery{.verb = V::tail, .id = "./x"}).namesHere());
}

TEST(TerminalQueryHere, CallerOutsideEveryTerminalMayNotUseDot) {
  TerminalQuery tail{.verb = V::tail, .id = "."};
  EXPECT_EQ(tail.resolvedFor(std::nullopt).error(),
            (QueryFailure{-1700, "'.' means the terminal the command runs in, and this one runs in none."}));
  EXPECT_EQ(tail.resolvedFor("abcd").value().id, "abcd");
  // Without a "." in the query, having no terminal is no error.
  TerminalQuery list{.verb = V::list};
  EXPECT_EQ(list.resolvedFor(std::nullopt).value(), list);
}

TEST(TerminalQueryHere, PlacementOfAWebOpenBesideAPane) {
  TerminalQuery beside{.verb = V::webOpen, .id = "abcd"};
  // An ID without a place means to its right, with no size.
  EXPECT_EQ(beside.placement(), (PanePlacement{PanePlacement::Position::right, "abcd", std::nullopt}));
  EXPECT_FALSE((TerminalQuery{.verb = V::webOpen, .place = "upward"}).placement().has_value());
  EXPECT_FALSE((TerminalQuery{.verb = V::tail, .id = "abcd"}).placement().has_value());
}

}  // namespace
}  // namespace orvane
