#include "OrvaneApp/base/ClipboardPayload.h"

#include <gtest/gtest.h>

#include "OrvaneApp/base/Utf8.h"

namespace orvane {
namespace {

using namespace testing;

TEST(ClipboardPayload, CopiesTheEnginesArraysAndRefusesUnreadableOnes) {
  const plinket_clipboard_content_s contents[] = {{"text/plain", "hi", 2}, {"image/png", nullptr, 0}};
  auto copied = ClipboardPayload::copy(contents, 2);
  ASSERT_TRUE(copied);
  EXPECT_EQ(*copied, (std::vector<ClipboardEntry>{{"text/plain", "hi"}, {"image/png", ""}}));
  EXPECT_TRUE(ClipboardPayload::copy(nullptr, 0).has_value()) << "no entries, whatever the address";
  EXPECT_FALSE(ClipboardPayload::copy(nullptr, 1).has_value());

  const char* const names[] = {"text/plain", "text/html"};
  plinket_clipboard_confirm_s confirm{contents, 1, names, 2, nullptr, false};
  auto payload = ClipboardPayload::fromConfirm(confirm);
  ASSERT_TRUE(payload);
  EXPECT_EQ(payload->available, (std::vector<std::string>{"text/plain", "text/html"}));
  confirm.mime_types = nullptr;
  EXPECT_FALSE(ClipboardPayload::fromConfirm(confirm).has_value());
  confirm.mime_types_len = 0;
  EXPECT_TRUE(ClipboardPayload::fromConfirm(confirm).has_value());
  confirm.contents = nullptr;
  EXPECT_FALSE(ClipboardPayload::fromConfirm(confirm).has_value());
}

TEST(ClipboardPayload, TheCompletionRecordOwnsCopiesAndGivesEmptyDataAValidByte) {
  ClipboardPayload payload{{{"text/plain", ""}, {"text/html", "<b>"}}, {"image/png"}};
  bool called = false;
  payload.withCResult(true, [&](const plinket_clipboard_complete_s& r) {
    called = true;
    ASSERT_EQ(r.contents_len, 2u);
    EXPECT_STREQ(r.contents[0].mime, "text/plain");
    EXPECT_NE(r.contents[0].data, nullptr);
    EXPECT_EQ(r.contents[0].len, 0u);
    EXPECT_EQ(std::string(r.contents[1].data, r.contents[1].len), "<b>");
    EXPECT_NE(r.contents[1].mime, payload.contents[1].mime.c_str()) << "a copy, not the value's own buffer";
    ASSERT_EQ(r.mime_types_len, 1u);
    EXPECT_STREQ(r.mime_types[0], "image/png");
    EXPECT_TRUE(r.confirmed);
    EXPECT_FALSE(r.remember);
  });
  EXPECT_TRUE(called);
}

TEST(ClipboardText, PreviewShowsControlsAndCutsAtTheLimit) {
  const std::vector<ClipboardEntry> text = {{"image/png", "x"}, {"text/plain", "ls\n\x1b[201~"}};
  EXPECT_EQ(clipboard_text::pastePreview(text), "ls\u240a\u241b[201~");
  const std::vector<ClipboardEntry> longText = {{"text/plain", std::string(700, 'a')}};
  EXPECT_EQ(clipboard_text::pastePreview(longText), std::string(600, 'a') + "\u2026");
  const std::vector<ClipboardEntry> exact = {{"text/plain", std::string(600, 'a')}};
  EXPECT_EQ(clipboard_text::pastePreview(exact), std::string(600, 'a'));
  const std::vector<ClipboardEntry> multibyte = {{"text/plain", "\u00e9\u00e9\u00e9"}};
  EXPECT_EQ(clipboard_text::pastePreview(multibyte, 2), "\u00e9\u00e9\u2026") << "characters, not bytes";
}

TEST(ClipboardText, PreviewIsWellFormedWhateverTheClipboardHeld) {
  struct Case {
    std::string_view data;
    std::string_view preview;
  } cases[] = {
      {"a\xed\xa0\x80z", "a\ufffd\ufffd\ufffdz"},            // a surrogate
      {"a\xf4\x90\x80\x80z", "a\ufffd\ufffd\ufffd\ufffdz"},  // past U+10FFFF
      {"a\xc0\xafz", "a\ufffd\ufffdz"},                      // an overlong "/"
      {"a\xe2\x82", "a\ufffd"},                              // cut short
  };
  for (const Case& c : cases) {
    const std::string preview = clipboard_text::pastePreview({{"text/plain", std::string(c.data)}});
    EXPECT_EQ(preview, c.preview) << c.data;
    EXPECT_TRUE(Utf8::isValid(preview)) << c.data;
  }
}

TEST(ClipboardText, SummaryListsSizesThenAvailableTypesWithoutControls) {
  EXPECT_EQ(clipboard_text::summary({{"text/plain", "hello"}, {"image/png", std::string(3, '\0')}}, {"text/html"}),
            "text/plain (5 bytes), image/png (3 bytes), text/html (type name)");
  EXPECT_EQ(clipboard_text::summary({{"text/\nplain\x1b", ""}}, {}), "text/plain (0 bytes)");
  const std::string summary = clipboard_text::summary({{std::string(2000, 'm'), ""}}, {});
  EXPECT_EQ(summary, std::string(1000, 'm') + "\u2026");
}

}  // namespace
}  // namespace orvane
