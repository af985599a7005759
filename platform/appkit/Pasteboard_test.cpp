/*
 * Checks two things about the pasteboard: how it keeps and reports its own contents without a
 * display, and how entries offered by another program are split into items. The first test writes,
 * reads and clears one Pasteboard while counting change notifications; the second runs a table of
 * cases through pasteboardItemsFromEntries alone.
 */
#include "platform/appkit/Pasteboard.h"

#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

PasteboardItem textItem(std::string text) {
  PasteboardItem item;
  item.setString(kPasteboardTypeString, std::move(text));
  return item;
}

TEST(Pasteboard, WithoutADisplayTheItemsStayInMemoryAndReadsAnswerAtOnce) {
  Pasteboard pasteboard;
  int changes = 0;
  // The observer lasts as long as this token, so the token is held in a variable until the reset
  // below.
  auto token = pasteboard.observeChanges([&] { ++changes; });
  std::vector<PasteboardItem> items;
  items.push_back(textItem("one"));
  EXPECT_TRUE(pasteboard.writeObjects(std::move(items)));
  EXPECT_TRUE(pasteboard.holdsOwnContents());
  EXPECT_EQ(pasteboard.data(kPasteboardTypeString), "one");
  // Empty until the callback runs, which tells a callback that never came from one that brought no
  // items.
  std::optional<std::vector<PasteboardItem>> read;
  pasteboard.readItems({}, [&](std::vector<PasteboardItem> got) { read = std::move(got); });
  ASSERT_TRUE(read.has_value()) << "own contents are read without waiting";
  ASSERT_EQ(read->size(), 1u);
  EXPECT_EQ((*read)[0].string(kPasteboardTypeString), "one");

  pasteboard.clearContents();
  // One change for the write and one for the clear; reading adds none.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(pasteboard.changeCount(), 2u);
  token.reset();
  pasteboard.clearContents();
  EXPECT_EQ(changes, 2) << "a dropped token observes nothing";
}

TEST(Pasteboard, AnotherProgramsFileListBecomesOneItemPerFile) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::vector<std::string>> items;  // "type=data" of each item
  } cases[] = {
      {"text alone", {{"text/plain;charset=utf-8", "hi"}}, {{"text/plain;charset=utf-8=hi"}}},
      {"two files, comment and CRLF, text with the first",
       {{"text/uri-list", "# copied\r\nfile:///a%20b\r\nfile:///c\n"}, {"text/plain;charset=utf-8", "/a b /c"}},
       {{"text/uri-list=file:///a%20b", "text/plain;charset=utf-8=/a b /c"}, {"text/uri-list=file:///c"}}},
      {"an empty list leaves the other types", {{"text/uri-list", "\r\n"}, {"image/png", "P"}}, {{"image/png=P"}}},
      {"nothing", {}, {}},
  };
  for (auto& c : cases) {
    const std::vector<PasteboardItem> items = pasteboardItemsFromEntries(c.entries);
    std::vector<std::vector<std::string>> got;
    for (const PasteboardItem& item : items) {
      std::vector<std::string> entries;
      // Flattening each item to "type=data" in the order of types() makes the comparison cover the
      // order of types as well as their contents.
      for (const std::string& type : item.types()) entries.push_back(type + "=" + *item.data(type));
      got.push_back(entries);
    }
    EXPECT_EQ(got, c.items) << c.name;
  }
}

}  // namespace
}  // namespace orvane::platform
