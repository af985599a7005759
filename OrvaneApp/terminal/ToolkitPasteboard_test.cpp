/*
 * Checks that the engine's requests and the views' clipboard functions meet in one pasteboard, and
 * that an asynchronous read of contents this process wrote completes before the call returns.
 */
#include "OrvaneApp/terminal/ToolkitPasteboard.h"

#include <gtest/gtest.h>

#include "OrvaneApp/terminal/TerminalClipboard.h"

namespace orvane {
namespace {

TEST(ToolkitPasteboard, TheEnginesRequestsAndTheViewsShareOneStore) {
  platform::Pasteboard pasteboard;
  ToolkitPasteboard engine(pasteboard);

  // A program's write, then what the view pastes.
  ASSERT_TRUE(engine.write({{"text/plain", "from osc 52"}, {"text/html", "<b>x</b>"}}));
  EXPECT_EQ(pasteboard.data(platform::kPasteboardTypeString), "from osc 52");
  EXPECT_EQ(pasteboard.data("text/html"), "<b>x</b>");

  // The view's copy, then what a program reads.
  platform::PasteboardItem item;
  item.setString(platform::kPasteboardTypeString, "selected");
  ASSERT_TRUE(TerminalClipboard::write(std::move(item), pasteboard));
  // The copy replaced the whole earlier item, so the HTML is gone and the second requested type
  // yields no entry.
  EXPECT_EQ(engine.read({"text/plain", "text/html"}), (std::vector<ClipboardEntry>{{"text/plain", "selected"}}));
  EXPECT_EQ(engine.available(), (std::vector<std::string>{"text/plain"}));
}

TEST(ToolkitPasteboard, AnAsynchronousReadOfOwnContentsAnswersAtOnceWithTheListing) {
  platform::Pasteboard pasteboard;
  platform::PasteboardItem file;
  // %27 is an encoded apostrophe. In the quoted path expected below it closes the quote, appears
  // escaped, and opens the quote again.
  file.setData(platform::kPasteboardTypeFileURL, "file:///tmp/it%27s");
  ASSERT_TRUE(TerminalClipboard::write(std::move(file), pasteboard));
  std::optional<std::pair<std::vector<ClipboardEntry>, std::vector<std::string>>> answer;
  ToolkitPasteboard(pasteboard).readAsync({"text/plain"}, [&](auto contents, auto available) {
    answer.emplace(std::move(contents), std::move(available));
  });
  // The callback writes to a local by reference, so it must already have run here.
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->first, (std::vector<ClipboardEntry>{{"text/plain", "'/tmp/it'\\''s'"}}));
  EXPECT_EQ(answer->second, (std::vector<std::string>{"text/plain", "text/uri-list"}));
}

}  // namespace
}  // namespace orvane
