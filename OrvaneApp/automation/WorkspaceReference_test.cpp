/*
 * Exercises match on hand-built candidate lists, without a window registry. The first test covers
 * texts that name one workspace or none, the second the failures with their codes and exact
 * sentences. In the tables the expected index is a position in the candidate list.
 */
#include "OrvaneApp/automation/WorkspaceReference.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using WorkspaceCase = WorkspaceReference::Failure::Case;

// A title overrides the name argument, which keeps the rule that the name equals the title when
// there is one.
WorkspaceCandidate workspace(std::string_view id, std::optional<std::string> title, std::string name = "") {
  return {*TerminalID::uuid(id), title, title ? *title : name};
}

TEST(WorkspaceReferenceMatch, TitlesAndIDPrefixesNameOneWorkspace) {
  std::vector<WorkspaceCandidate> candidates = {
      workspace("11110000000000000000000000000000", "Build"),
      workspace("22220000000000000000000000000000", "Docs"),
      workspace("3333aaaa000000000000000000000000", std::nullopt, "Workspace 2"),
      workspace("44440000000000000000000000000000", "abc"),
  };
  struct Row {
    std::string_view text;
    std::optional<size_t> index;
  };
  // "build" fails on case, "33-33-AAAA" becomes the prefix 3333aaaa, and "abc" is too short for an
  // ID and so matches by title.
  const Row rows[] = {
      {"Build", 0}, {"build", std::nullopt}, {"2222", 1}, {"33-33-AAAA", 2}, {"abc", 3}, {"zzz", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(WorkspaceReference::match(row.text, candidates).value(), row.index) << row.text;
  EXPECT_EQ(WorkspaceReference::match("Build", {}).value(), std::nullopt);
}

TEST(WorkspaceReferenceMatch, AmbiguousAndUntitledFailuresExplainThemselves) {
  std::vector<WorkspaceCandidate> candidates = {
      workspace("11110000000000000000000000000000", "Build"),
      workspace("22220000000000000000000000000000", "Build"),
      workspace("3333aaaa000000000000000000000000", std::nullopt, "Workspace 2"),
      workspace("beef0000000000000000000000000000", "3333"),
  };
  auto twice = WorkspaceReference::match("Build", candidates);
  ASSERT_FALSE(twice.has_value());
  EXPECT_EQ(twice.error().code(), -10002);
  // The lines follow candidate order and show complete IDs, since the titles are the same.
  EXPECT_EQ(twice.error().description(),
            "\"Build\" matches more than one workspace; use its ID:\n"
            "  11110000000000000000000000000000  \"Build\"\n"
            "  22220000000000000000000000000000  \"Build\"");
  // A title of one workspace and an ID prefix of another count alike.
  EXPECT_EQ(WorkspaceReference::match("3333", candidates).error().kind, WorkspaceCase::ambiguous);

  // No ID or title fits this text, so the default-name check is reached; its hint shows the first
  // seven digits of the ID.
  auto untitled = WorkspaceReference::match("Workspace 2", candidates);
  ASSERT_FALSE(untitled.has_value());
  EXPECT_EQ(untitled.error().code(), -1728);
  EXPECT_EQ(untitled.error().description(),
            "Workspace 2 has no name of its own. Use its ID, 3333aaa, or give it a name.");

  // match reports naming none as an empty value, so this failure is built by hand.
  WorkspaceReference::Failure notFound{WorkspaceCase::notFound, "Nope", {}};
  EXPECT_EQ(notFound.queryFailure(), (QueryFailure{-1728, "No workspace matches \"Nope\"."}));
}

}  // namespace
}  // namespace orvane
