/*
 * Runs a table of page texts through AppDelegate::previewTextReply and compares each whole reply,
 * then checks the size of one oversized reply.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/AppDelegate.h"

namespace orvane {
namespace {

TEST(AppDelegatePreviewQueries, TextRepliesEndInOneLineFeedAndTailSkipsTrailingBlankLines) {
  struct Case {
    std::string_view text;
    bool tail;
    int64_t lines;
    std::string_view reply;
  };
  // In the first row the blank lines at the end are passed over before counting, so 3 lines from
  // the tail are b, c and d.
  const Case cases[] = {
      {"a\nb\nc\nd\n\n  \n", true, 3, "b\nc\nd\n"},
      {"a\nb", true, 10, "a\nb\n"},
      {"\n \n", true, 3, "\n"},
      {"", false, 10, "\n"},
      {"page", false, 10, "page\n"},
      {"page\n\n", false, 10, "page\n\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AppDelegate::previewTextReply(std::string(c.text), c.tail, c.lines), c.reply) << c.text;
  // At most 4 MiB of the page's text, then the line feed.
  EXPECT_EQ(AppDelegate::previewTextReply(std::string(4194305, 'x'), false, 10).size(), 4194305u);
}

}  // namespace
}  // namespace orvane
