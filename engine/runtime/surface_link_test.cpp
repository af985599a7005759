/*
 * Tests compiling and searching link patterns, including the sharing of expressions between lists.
 * Most cases compile rules into an arena, hand the list to a holder that frees it at scope end,
 * and compare a match written as text.
 */
#include "engine/runtime/surface_link.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/base/failing_allocator.h"
#include "engine/config/values/arena.h"

namespace plinket::runtime {
namespace {

// Owns one compiled list and its memory. The expressions are released first, because the links
// that name them lie in the arena.
struct Links {
  config::Arena arena;
  config::List<SurfaceLink> links;

  ~Links() {
    surface_links_free(links);
    config::arena_deinit(arena);
  }
};

// "start-end" of the first match, "none", or the error's name.
std::string find_text(const SurfaceLink& link, std::string_view text) {
  // Searches from byte 0, so a later match on the same text is never reported.
  auto found = surface_link_find(link, text);
  if (!found) return std::string(error_name(found.error()));
  if (!*found) return "none";
  return std::to_string((*found)->start) + "-" + std::to_string((*found)->end);
}

TEST(SurfaceLinkTest, FirstMatchInBytes) {
  struct Case {
    std::string_view pattern;
    std::string_view text;
    std::string_view expected;
  };
  const Case cases[] = {
      {"[a-z]+://\\S+", "go to http://x.org now", "6-18"},
      {"[a-z]+://\\S+", "nothing here", "none"},
      {"\\d+", "", "none"},
      {"é+", "aéé b", "1-5"},  // UTF-8: bytes, not characters
      {"^issue-\\d+$", "issue-42", "0-8"},
  };
  for (const Case& c : cases) {
    Links set;
    config::LinkRule rules[] = {{.regex = c.pattern}};
    auto compiled = surface_links_compile(config::arena_allocator(set.arena), rules);
    ASSERT_TRUE(compiled) << c.pattern;
    set.links = *compiled;
    EXPECT_EQ(find_text(set.links[0], c.text), c.expected) << c.pattern << " in " << c.text;
  }
}

TEST(SurfaceLinkTest, RulesKeepOrderAndSettings) {
  Links set;
  config::LinkRule rules[] = {
      {.regex = "a", .highlight = {.mods = 1}},
      {.regex = "b", .highlight = {.mods = 8}},
  };
  auto compiled = surface_links_compile(config::arena_allocator(set.arena), rules);
  ASSERT_TRUE(compiled);
  set.links = *compiled;
  ASSERT_EQ(set.links.count, 2u);
  EXPECT_EQ(set.links[0].highlight.mods, 1);
  EXPECT_EQ(set.links[1].highlight.mods, 8);
  // Only the second rule matches at byte 1, so this also shows that each link kept its own
  // expression.
  EXPECT_EQ(find_text(set.links[1], "ab"), "1-2");
}

// The errors differ by pattern, which shows that the library's code is passed on rather than
// folded into one failure.
TEST(SurfaceLinkTest, PatternErrors) {
  struct Case {
    std::string_view pattern;
    Error error;
  };
  const Case cases[] = {
      {"(open", Error::EndPatternWithUnmatchedParenthesis},
      {"[z-a]", Error::EmptyRangeInCharClass},
      {"*a", Error::TargetOfRepeatOperatorNotSpecified},
      {"(?<n>a)\\k<m>", Error::UndefinedNameReference},
  };
  for (const Case& c : cases) {
    // `links` stays empty here, as a failed compile has already released the "ok" expression
    // itself.
    Links set;
    // A good rule first: its expression is freed when a later one fails.
    config::LinkRule rules[] = {{.regex = "ok"}, {.regex = c.pattern}};
    auto compiled = surface_links_compile(config::arena_allocator(set.arena), rules);
    ASSERT_FALSE(compiled) << c.pattern;
    EXPECT_EQ(compiled.error(), c.error) << c.pattern << ": " << error_name(compiled.error());
  }
}

TEST(SurfaceLinkTest, ListsShareAPatternUntilTheLastIsFreed) {
  config::LinkRule url[] = {{.regex = "[a-z]+://\\S+"}};
  config::LinkRule both[] = {{.regex = "\\d+"}, {.regex = "[a-z]+://\\S+"}};
  auto first = std::make_unique<Links>();
  Links second;
  auto compiled = surface_links_compile(config::arena_allocator(first->arena), both);
  ASSERT_TRUE(compiled);
  first->links = *compiled;
  compiled = surface_links_compile(config::arena_allocator(second.arena), url);
  ASSERT_TRUE(compiled);
  second.links = *compiled;
  // Equal handles mean one shared expression. The pattern is second in one list and first in the
  // other, so sharing goes by text and not by position.
  EXPECT_EQ(first->links[1].regex, second.links[0].regex);
  EXPECT_NE(first->links[0].regex, second.links[0].regex);
  // The other holder's expression outlives the first list.
  first.reset();
  EXPECT_EQ(find_text(second.links[0], "see http://x.org"), "4-16");
  // The last use ends here, so the next compile has to build the expression anew. The destructor
  // of `second` then finds an empty list.
  surface_links_free(second.links);
  Links again;
  compiled = surface_links_compile(config::arena_allocator(again.arena), url);
  ASSERT_TRUE(compiled);
  again.links = *compiled;
  EXPECT_EQ(find_text(again.links[0], "ftp://y"), "0-7");
}

// Only the list's memory comes from the arena; patterns and expressions use the C heap. The error
// therefore arises while reserving room, before a pattern is compiled.
TEST(SurfaceLinkTest, ListOutOfMemory) {
  FailingAllocator failing{.fail_index = 0};
  Links set;
  set.arena.parent = failing.allocator();
  config::LinkRule rules[] = {{.regex = "x"}};
  auto compiled = surface_links_compile(config::arena_allocator(set.arena), rules);
  ASSERT_FALSE(compiled);
  EXPECT_EQ(compiled.error(), Error::OutOfMemory);
}

}  // namespace
}  // namespace plinket::runtime
