/*
 * Checks the accepted ID forms, resolution by prefix and alias, and the code and sentence of the
 * failures, then the agent token, host and quoting helpers. Records come from pane(), whose fixed
 * window, workspace and title reappear in the expected ambiguity message. The failure table gives
 * the same text to resolve and isValid, which keeps the two in agreement.
 */
#include "OrvaneApp/automation/TerminalReference.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using ReferenceCase = TerminalReference::Failure::Case;

// The ID must be a complete one, since the parse result is dereferenced directly.
TerminalRecord pane(std::string_view id, std::optional<std::string> alias = std::nullopt) {
  TerminalRecord record;
  record.id = *TerminalID::uuid(id);
  record.kind = "terminal";
  record.window = 2;
  record.workspace = "Build";
  record.title = "zsh";
  record.alias = std::move(alias);
  return record;
}

TEST(TerminalIDForms, WritesLowerHexAndReadsDashedOrUpperCase) {
  Uuid id = *TerminalID::uuid("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  EXPECT_EQ(TerminalID::string(id), "e621e1f8c36c495a93fc0c247a3e6e5f");
  EXPECT_EQ(TerminalID::uuid("e621-e1f8c36c495a93fc0c247a3e6e5f"), id);
  EXPECT_EQ(TerminalID::uuid("e621e1f8c36c495a93fc0c247a3e6e5f"), id);
  // A full ID needs exactly 32 digits: 31 and 33 are both refused.
  EXPECT_FALSE(TerminalID::uuid("e621e1f8c36c495a93fc0c247a3e6e5").has_value());
  EXPECT_FALSE(TerminalID::uuid("e621e1f8c36c495a93fc0c247a3e6e5ff").has_value());
  // Dashes are dropped before digits are counted, so the four in front add nothing to "abcd", and
  // four dashes alone leave no digits.
  EXPECT_EQ(TerminalID::normalized("----abcd"), "abcd");
  EXPECT_FALSE(TerminalID::normalized("----").has_value());
  EXPECT_EQ(TerminalID::normalized("FF-FF"), "ffff");
}

TEST(TerminalReferenceResolve, FindsOnePaneByPrefixOrAlias) {
  std::vector<TerminalRecord> records = {pane("e621e1f8c36c495a93fc0c247a3e6e5f", "api"),
                                         pane("e6210000000000000000000000000001", "api"),
                                         pane("beef0000000000000000000000000000")};
  // The second ID starts "e6210", so the fifth digit of "e621e" is what settles the match. The
  // first two panes both carry the alias "api", and the earlier record is the answer.
  for (std::string_view reference : {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "e621e", "e621-e1f8", "@api"})
    EXPECT_EQ(TerminalReference::resolve(reference, records).value().id, records[0].id) << reference;
  EXPECT_FALSE(TerminalReference::resolve("@API", records).has_value());
}

TEST(TerminalReferenceResolve, FailuresCarryTheirCodeAndSentence) {
  std::vector<TerminalRecord> records = {pane("e621e1f8c36c495a93fc0c247a3e6e5f", "api"),
                                         pane("e6210000000000000000000000000001")};
  struct Row {
    std::string reference;
    ReferenceCase kind;
    int64_t code;
    std::string message;
  };
  // An empty message means the sentence is not compared, just kind and code. "abc" is one digit
  // short of the minimum and 33 digits are one too many. "FF-FF" shows that a not-found failure
  // reports the normalised digits.
  const Row rows[] = {
      {"abc", ReferenceCase::invalid, -1700,
       "Invalid terminal reference \"abc\": use an ID (4\u201332 hex digits) or @alias. Find them with 'orvane ls'."},
      {std::string(33, 'a'), ReferenceCase::invalid, -1700, ""},
      {"build", ReferenceCase::invalid, -1700, ""},
      {".", ReferenceCase::invalid, -1700, ""},
      {"", ReferenceCase::invalid, -1700, ""},
      {"----", ReferenceCase::invalid, -1700, ""},
      {"@", ReferenceCase::invalid, -1700, ""},
      {"@/", ReferenceCase::invalid, -1700, ""},
      {"@ api", ReferenceCase::invalid, -1700, ""},
      {"ffff", ReferenceCase::notFound, -1728, "No live terminal matches ffff."},
      {"FF-FF", ReferenceCase::notFound, -1728, "No live terminal matches ffff."},
      {"@web", ReferenceCase::notFound, -1728, "No live terminal matches @web."},
      {"e621", ReferenceCase::ambiguous, -10002,
       "Terminal ID prefix is ambiguous; use more digits:\n"
       "  e621e1f8c36c495a93fc0c247a3e6e5f  \"Build/@api\" (window 2)\n"
       "  e6210000000000000000000000000001  \"Build/zsh\" (window 2)"},
  };
  for (const Row& row : rows) {
    auto resolved = TerminalReference::resolve(row.reference, records);
    ASSERT_FALSE(resolved.has_value()) << row.reference;
    EXPECT_EQ(resolved.error().kind, row.kind) << row.reference;
    EXPECT_EQ(resolved.error().code(), row.code) << row.reference;
    if (!row.message.empty()) {
      EXPECT_EQ(resolved.error().description(), row.message);
    }
    // A reference that is well formed but matches nothing, or too much, still counts as valid.
    EXPECT_EQ(TerminalReference::isValid(row.reference), row.kind != ReferenceCase::invalid) << row.reference;
  }
  // With no records at all, a well-formed prefix is not found rather than invalid.
  EXPECT_EQ(TerminalReference::resolve("abcd", {}).error().kind, ReferenceCase::notFound);
}

TEST(TerminalReferenceResolve, AliasesCompareCanonically) {
  std::vector<TerminalRecord> records = {pane("aaaa0000000000000000000000000000", "caf\u00e9")};
  // The stored alias holds one precomposed character; the reference spells it as "e" and a
  // combining accent.
  EXPECT_TRUE(TerminalReference::resolve("@cafe\u0301", records).has_value());
}

TEST(AgentTokenChecks, TokenIsLowerHexAndHostIsPrintableWithoutSpaces) {
  EXPECT_TRUE(AgentToken::isToken(std::string(32, 'f')));
  EXPECT_FALSE(AgentToken::isToken(std::string(31, 'f')));
  EXPECT_FALSE(AgentToken::isToken(std::string(33, 'f')));
  EXPECT_FALSE(AgentToken::isToken(std::string(31, 'f') + "F"));
  EXPECT_TRUE(AgentToken::isHost("build-01.example.org"));
  EXPECT_TRUE(AgentToken::isHost(std::string(255, 'h')));
  // The last two hosts hold a zero-width space and a no-break space, which look harmless when
  // printed but are refused.
  for (std::string_view host : {"", "a b", "a\tb", "a\u200bb", "a\u00a0b"}) EXPECT_FALSE(AgentToken::isHost(host)) << host;
  EXPECT_FALSE(AgentToken::isHost(std::string(256, 'h')));
}

TEST(QueryTextQuoted, EscapesQuotesBackslashesAndControls) {
  // The explicit length keeps the bytes after the embedded zero: 13 single-byte characters and two
  // bytes for the accented letter make 15.
  EXPECT_EQ(QueryText::quoted(std::string("a\"b'c\\d\0\t\n\r\x01\x7f\u00e9", 15)),
            "\"a\\\"b\\'c\\\\d\\0\\t\\n\\r\\u{01}\\u{7f}\u00e9\"");
}

}  // namespace
}  // namespace orvane
