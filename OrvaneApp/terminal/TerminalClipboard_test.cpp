/*
 * Checks how clipboard entries become pasteboard items and back, what the prompts' texts look
 * like, and what a file drop types into a terminal. The builders below fill pasteboards of the
 * tests' own, so the clipboard and drop text cases need no window. The last test drives a view
 * from a fixture and reads back the paste calls that a recorder caught. Refused input is tried on
 * a filled pasteboard, to show that the old contents survive.
 */
#include "OrvaneApp/terminal/TerminalClipboard.h"

#include <gtest/gtest.h>

#include "OrvaneApp/base/Utf8.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"

namespace orvane {
namespace {

using platform::Pasteboard;
using platform::PasteboardItem;

// Carries a name as plain text beside the URL, so that a result shows its source: for a local file
// the quoted path must win, and the name may appear only when the URL is no file.
PasteboardItem fileItem(std::string url) {
  PasteboardItem item;
  item.setData(platform::kPasteboardTypeFileURL, std::move(url));
  item.setString(platform::kPasteboardTypeString, "ignored name");
  return item;
}

PasteboardItem textItem(std::string text) {
  PasteboardItem item;
  item.setString(platform::kPasteboardTypeString, std::move(text));
  return item;
}

Pasteboard board(std::vector<PasteboardItem> items) {
  Pasteboard p;
  p.writeObjects(std::move(items));
  return p;
}

TEST(TerminalClipboard, CopiedFilesOfferTextAndTheListFirst) {
  Pasteboard p = board({fileItem("file:///tmp/it's%20here.txt"), fileItem("file:///srv/b")});
  EXPECT_EQ(TerminalClipboard::available(p), (std::vector<std::string>{"text/plain", "text/uri-list"}));
  const auto read = TerminalClipboard::read({"text/plain", "text/uri-list", "text/plain", "image/png"}, p);
  ASSERT_EQ(read.size(), 2u) << "asked twice counts once; a missing type is left out";
  // The path is percent-decoded first and quoted after. Its apostrophe closes the quotes, adds an
  // escaped one and opens them again. Nothing follows the last path, unlike the text of a drop.
  EXPECT_EQ(read[0], (ClipboardRepresentation{"text/plain", "'/tmp/it'\\''s here.txt' '/srv/b'"}));
  // The URLs stay as stored, escapes included, and the last one ends in CR LF too.
  EXPECT_EQ(read[1], (ClipboardRepresentation{"text/uri-list", "file:///tmp/it's%20here.txt\r\nfile:///srv/b\r\n"}));
}

TEST(TerminalClipboard, OtherTypesReadTheirData) {
  PasteboardItem image;
  image.setData("image/png", "PNG");
  // Two of these items hold plain text, yet the type is offered once, at its first place.
  Pasteboard p = board({textItem("hello"), std::move(image), fileItem("https://example.com/x")});
  EXPECT_EQ(TerminalClipboard::available(p), (std::vector<std::string>{"text/plain", "image/png", "text/uri-list"}))
      << "without files the types keep the pasteboard's order";
  const auto read = TerminalClipboard::read({"image/png", "text/plain", "text/uri-list"}, p);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].data, "PNG");
  // The texts of the two items are joined by one space.
  EXPECT_EQ(read[1].data, "hello ignored name") << "a web link is no file: its item's text counts";
  EXPECT_EQ(read[2].data, "https://example.com/x") << "without files the list is the raw data";
}

TEST(TerminalClipboard, AWriteThatCannotBeStoredLeavesThePasteboardAlone) {
  struct Case {
    const char* name;
    // The type with a NUL gives its length, 8, because a string made from the literal alone would
    // end before the NUL.
    std::vector<ClipboardRepresentation> entries;
    bool written;
  } cases[] = {
      {"two types", {{"text/plain", "a"}, {"text/html", "<b>a</b>"}}, true},
      {"nothing", {}, false},
      {"same type twice", {{"text/plain", "a"}, {"text/plain", "b"}}, false},
      {"text that is not UTF-8", {{"text/plain", "\xff"}}, false},
      {"empty type", {{"", "a"}}, false},
      {"type with NUL", {{std::string("text/x\0y", 8), "a"}}, false},
  };
  for (const Case& c : cases) {
    Pasteboard p = board({textItem("before")});
    EXPECT_EQ(TerminalClipboard::write(c.entries, p), c.written) << c.name;
    // A text/plain entry is stored under the pasteboard's own string type, so one lookup finds
    // either the new text or the untouched old one.
    const auto text = p.data(platform::kPasteboardTypeString);
    EXPECT_EQ(text, c.written ? "a" : "before") << c.name;
    if (c.written) {
      // Both types share one item, and the item from before is gone.
      EXPECT_EQ(p.items().size(), 1u);
      EXPECT_EQ(p.data("text/html"), "<b>a</b>");
    }
  }
}

TEST(TerminalClipboard, ThePreviewShowsControlsAndEndsAtTheLimit) {
  struct Case {
    std::string text;
    size_t limit;
    // Controls become visible signs and CR LF an arrow with a line feed, while a tab stays. A cut
    // text ends in an ellipsis and its full size in bytes: three two-byte letters at limit 2 show
    // two and report 6.
    std::string preview;
  } cases[] = {
      {"\x1b[31mred\r\n\tok\x7f", 600, "\xe2\x90\x9b[31mred\xe2\x86\xb5\n\tok\xe2\x90\xa1"},
      {"a\xe2\x80\x8f" "b", 2, "ab"},  // a right-to-left mark is dropped and not counted
      {std::string(1000, 'x'), 600, std::string(600, 'x') + "\xe2\x80\xa6\n(1000 bytes)"},
      {"\u00e9\u00e9\u00e9", 2, "\u00e9\u00e9\xe2\x80\xa6\n(6 bytes)"},  // characters count, not bytes
      {"", 600, ""},
  };
  for (const Case& c : cases) {
    // The image comes first, so the preview has to look for the text entry.
    EXPECT_EQ(TerminalClipboard::pastePreview({{"image/png", "x"}, {"text/plain", c.text}}, c.limit), c.preview);
  }
  EXPECT_EQ(TerminalClipboard::pastePreview({{"image/png", "x"}}), "");
  // A surrogate, a scalar past U+10FFFF, an overlong "/" and a cut sequence.
  for (const std::string text : {"a\xed\xa0\x80z", "a\xf4\x90\x80\x80z", "a\xc0\xafz", "a\xe2\x82"}) {
    EXPECT_TRUE(Utf8::isValid(TerminalClipboard::pastePreview({{"text/plain", text}}))) << text;
  }
}

TEST(TerminalClipboard, TheSummaryNamesEntriesAndTypesWithoutControls) {
  EXPECT_EQ(TerminalClipboard::summary({{"text/plain", "abc"}, {"image/\x1bpng", "xy"}}, {"text/html"}),
            "text/plain (3 bytes), image/png (2 bytes), text/html (type name)");
  const std::string longType(2000, 't');
  // Uncut, the name and its 12-character suffix would make 2012.
  EXPECT_EQ(TerminalClipboard::summary({}, {longType}).size(), 1000u);
}

TEST(TerminalFileDrop, DroppedFilesTypeTheirQuotedPaths) {
  // A localhost URL counts as local, and a space follows the last path too, ready for the next
  // argument.
  EXPECT_EQ(TerminalFileDrop::text(board({fileItem("file:///a/b c"), fileItem("file://localhost/d")})),
            "'/a/b c' '/d' ");
  EXPECT_EQ(TerminalFileDrop::text(board({textItem("plain")})), std::nullopt);
  // The item's plain text does not stand in for a file on another host.
  EXPECT_EQ(TerminalFileDrop::text(board({fileItem("file://otherhost/d")})), std::nullopt);
}

TEST(TerminalViewDrop, FilesDroppedOnATerminalArePastedUnlessTheUploadTakesThem) {
  testing::ViewFixture f;
  f.enter();
  Pasteboard files = board({fileItem("file:///a/one"), fileItem("file:///b/two")});
  testing::CallRecorder r;
  EXPECT_FALSE(f.view->acceptsDrop(files, false)) << "the source must allow copying";
  EXPECT_FALSE(f.view->acceptsDrop(board({textItem("x")}), true));
  ASSERT_TRUE(f.view->performDrop(files, true, 0));
  ASSERT_EQ(r.count("paste"), 1u);
  EXPECT_EQ(r.named("paste")[0].text, "'/a/one' '/b/two' ");
  EXPECT_EQ(f.window->firstResponder(), f.view.get());

  int offered = 0;
  // Counts each offer and takes it, so a drop that succeeds without a paste went to the upload.
  f.view->onUploadDrop = [&](const Pasteboard&) { return ++offered > 0; };
  r.clear();
  EXPECT_TRUE(f.view->performDrop(files, true, 0));
  EXPECT_EQ(r.count("paste"), 0u);
  EXPECT_TRUE(f.view->performDrop(files, true, platform::kModifierOption));
  EXPECT_EQ(offered, 1) << "Alt keeps the drop local";
  EXPECT_EQ(r.count("paste"), 1u);

  EXPECT_TRUE(f.view->pasteDropped("echo hi"));
  EXPECT_EQ(r.named("paste").back().text, "echo hi");
  // The same text and files were taken above, so only the shutdown can cause the refusals.
  f.view->shutdown();
  EXPECT_FALSE(f.view->pasteDropped("echo hi"));
  EXPECT_FALSE(f.view->performDrop(files, true, 0));
}

}  // namespace
}  // namespace orvane
