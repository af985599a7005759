#include "OrvaneApp/base/ClipboardPayload.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orvane
