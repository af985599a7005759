/*
 * Checks the changelog reader from text to blocks, from a block to styled runs, and from a file to
 * content. The block cases form a table of input text and expected kinds and texts, compared
 * through the blocks() helper. The file test writes its own files into a temporary folder.
 */
#include "OrvaneApp/welcome/ChangelogContent.h"

#include <gtest/gtest.h>

#include <fstream>

#include "OrvaneApp/base/TempFolder_test_util.h"

namespace orvane {
namespace {

using BlockKind = ChangelogContent::Block::Kind;
using TextRun = ChangelogContent::Run;

// A block without its id, so that the table can leave out positions; blocks() checks the ids
// itself.
struct Expected {
  BlockKind kind;
  std::string text;
};

std::vector<Expected> blocks(std::string_view text) {
  std::vector<Expected> out;
  const ChangelogContent content(text);
  for (size_t i = 0; i < content.blocks.size(); ++i) {
    EXPECT_EQ(content.blocks[i].id, static_cast<int64_t>(i));
    out.push_back({content.blocks[i].kind, content.blocks[i].text});
  }
  return out;
}

// The comparison of whole vectors needs this operator, and the one below lets a failed case print
// its blocks as kind and text.
bool operator==(const Expected& a, const Expected& b) { return a.kind == b.kind && a.text == b.text; }
std::ostream& operator<<(std::ostream& os, const Expected& e) {
  return os << static_cast<int>(e.kind) << ":" << e.text;
}

TEST(ChangelogContentTest, Blocks) {
  struct {
    const char* name;
    std::string text;
    std::vector<Expected> expected;
  } cases[] = {
      {"empty", "", {}},
      {"blank and title lines", "\n# Changelog\n  \n# x\n", {}},
      {"headings and bullet",
       "## 1.2\n### Fixed\n- a thing",
       {{BlockKind::release, "1.2"}, {BlockKind::category, "Fixed"}, {BlockKind::bullet, "a thing"}}},
      {"bullet continued", "- one\n   two", {{BlockKind::bullet, "one two"}}},
      {"bullet then paragraph", "- one\n\ntwo", {{BlockKind::bullet, "one"}, {BlockKind::paragraph, "two"}}},
      {"paragraph joined", "a\nb", {{BlockKind::paragraph, "a b"}}},
      {"paragraph after heading", "## 1.0\nplain", {{BlockKind::release, "1.0"}, {BlockKind::paragraph, "plain"}}},
      {"bare marker", "## ", {{BlockKind::paragraph, "##"}}},
      {"marker and two spaces", "##  Wide", {{BlockKind::release, " Wide"}}},
      {"four signs, star bullet",
       "#### Deep\n\n* star",
       {{BlockKind::paragraph, "#### Deep"}, {BlockKind::paragraph, "* star"}}},
      {"indented marker", "\t - tabbed", {{BlockKind::bullet, "tabbed"}}},
      {"crlf", "a\r\nb", {{BlockKind::paragraph, "a"}, {BlockKind::paragraph, "b"}}},
      {"unicode breaks and spaces",
       "a\u2028b\u2029\u3000- c\u00A0",
       {{BlockKind::paragraph, "a b"}, {BlockKind::bullet, "c"}}},
      {"bullet after bullet", "- a\n- b", {{BlockKind::bullet, "a"}, {BlockKind::bullet, "b"}}},
  };
  // In the case of Unicode breaks, U+2028 ends a line but not a paragraph, so "a" and "b" are
  // joined by a space. After U+2029 the ideographic space is trimmed away, which brings "- " to
  // the front and starts a bullet, and the no-break space at the end goes too.
  for (const auto& c : cases) EXPECT_EQ(blocks(c.text), c.expected) << c.name;
}

TEST(ChangelogContentTest, Formatting) {
  // The id and kind are fillers, since formatted() reads the text alone.
  auto format = [](std::string text) {
    return ChangelogContent::Block{0, BlockKind::paragraph, std::move(text)}.formatted();
  };
  EXPECT_EQ(format("a **b** c"), (std::vector<TextRun>{{"a "}, {"b", true}, {" c"}}));
  // The star inside the code span stays an ordinary character.
  EXPECT_EQ(format("*i* and `x*y`"),
            (std::vector<TextRun>{{"i", false, true}, {" and "}, {"x*y", false, false, true}}));
  // The link is the last field of a run, so it is set by name instead of listing every style
  // before it.
  TextRun link{"site"};
  link.link = "https://orvane.dev";
  EXPECT_EQ(format("see [site](https://orvane.dev)."), (std::vector<TextRun>{{"see "}, link, {"."}}));
  // Underscores inside a word and a star with spaces on both sides are plain text, not open
  // markers, so this is one run and not a refusal.
  EXPECT_EQ(format("snake_case_name and 2 * 3"), (std::vector<TextRun>{{"snake_case_name and 2 * 3"}}));
  EXPECT_EQ(format("\\*literal\\*"), (std::vector<TextRun>{{"*literal*"}}));
  // Refused: the plain text, markers included.
  for (const char* refused : {"**open", "`open", "a *b"}) {
    EXPECT_EQ(format(refused), (std::vector<TextRun>{{refused}})) << refused;
  }
}

TEST(ChangelogContentTest, LoadingAFile) {
  testing::TempFolder folder;
  const auto good = folder.path / "Changelog.md";
  std::ofstream(good) << "# Changelog\n\n## 1.0\n- first\n";
  auto content = ChangelogContent::load(good);
  ASSERT_TRUE(content);
  // The title line is dropped, leaving the release heading and the bullet.
  EXPECT_EQ(content->blocks.size(), 2u);
  const auto bad = folder.path / "bad.md";
  // The bytes 0xFF and 0xFE never occur in UTF-8, so the whole file is refused although its first
  // line is readable.
  std::ofstream(bad) << "## 1.0\n\xFF\xFE\n";
  EXPECT_FALSE(ChangelogContent::load(bad));
  EXPECT_FALSE(ChangelogContent::load(folder.path / "missing.md"));
}

}  // namespace
}  // namespace orvane
