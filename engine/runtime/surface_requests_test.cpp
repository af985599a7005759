// OSC 52 writes, desktop notifications under the app-wide limits and the
// title report's text.
#include "engine/runtime/surface_requests.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/runtime/runtime_test_util.h"

namespace plinket::runtime {
namespace {

constexpr uint64_t kMs = 1'000'000;

TEST(Osc52, DecodedLengths) {
  struct Case {
    std::string_view text;
    std::optional<size_t> length;
  };
  // Padded text must fill whole groups of four, which refuses "=" and "QQ="; "QUJDR" fails for its
  // one leftover character.
  const Case cases[] = {
      {"", 0},      {"QQ==", 1}, {"QUI=", 2}, {"QUJD", 3}, {"QQ=", std::nullopt}, {"QUJDR", std::nullopt},
      {"QUJDRA", 4}, {"QUJDREU", 5}, {"=", std::nullopt}, {"QQ=Q", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(osc52_decoded_length(c.text), c.length) << c.text;
}

// The surface is built from the app, so the app has to be declared first.
struct Osc52Write : testing::Test {
  TestApp app;
  TestSurface s{app};
};

TEST_F(Osc52Write, ValidTextReachesTheHostAsPlainText) {
  struct Case {
    std::string_view text;
    std::optional<std::string> written;  // none: refused
  };
  // "Q!==" has a valid length, 3 * 4 / 4 - 2 = 1, so only the decoder can turn it down. Empty text
  // is valid and still reaches the host as one empty write.
  const Case cases[] = {
      {"", ""}, {"QQ==", "A"}, {"QUJD", "ABC"}, {"QQ=", std::nullopt}, {"QUJDR", std::nullopt}, {"Q!==", std::nullopt},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the count of one below belongs to this text alone.
    app.host.writes.clear();
    std::string log = capture_log([&] { ASSERT_TRUE(surface_osc52_write(s.surface, c.text, PLINKET_CLIPBOARD_SELECTION)); });
    if (!c.written) {
      EXPECT_TRUE(app.host.writes.empty()) << c.text;
      EXPECT_NE(log.find("info(surface): application sent invalid base64 data for OSC 52"), std::string::npos) << c.text;
      continue;
    }
    ASSERT_EQ(app.host.writes.size(), 1u) << c.text;
    EXPECT_EQ(app.host.writes[0].mime, "text/plain");
    EXPECT_EQ(app.host.writes[0].data, *c.written);
    EXPECT_EQ(app.host.writes[0].clipboard, PLINKET_CLIPBOARD_SELECTION);
    EXPECT_FALSE(app.host.writes[0].confirm);
  }
}

TEST_F(Osc52Write, AskConfirmsAndDenyWritesNothing) {
  s.config.clipboard_write = ClipboardAccess::ask;
  ASSERT_TRUE(surface_osc52_write(s.surface, "aGk=", PLINKET_CLIPBOARD_STANDARD));
  ASSERT_EQ(app.host.writes.size(), 1u);
  EXPECT_TRUE(app.host.writes[0].confirm);
  s.config.clipboard_write = ClipboardAccess::deny;
  std::string log = capture_log([&] { ASSERT_TRUE(surface_osc52_write(s.surface, "aGk=", PLINKET_CLIPBOARD_STANDARD)); });
  // The one write is still that of the ask case; deny added none.
  EXPECT_EQ(app.host.writes.size(), 1u);
  EXPECT_NE(log.find("'clipboard-write' is set to deny"), std::string::npos);
}

TEST_F(Osc52Write, OutOfMemory) {
  FailingAllocator failing;
  failing.fail_index = 0;
  s.surface.allocator = failing.allocator();
  EXPECT_EQ(surface_osc52_write(s.surface, "aGk=", PLINKET_CLIPBOARD_STANDARD).error(), Error::OutOfMemory);
  // The surface gets a working allocator back so that decoding succeeds and the run reaches the
  // second allocation, the host's entry. That failure is only logged, so the call itself succeeds.
  s.surface.allocator = c_allocator();
  s.surface.app_allocator = failing.allocator();
  std::string log = capture_log([&] { ASSERT_TRUE(surface_osc52_write(s.surface, "aGk=", PLINKET_CLIPBOARD_STANDARD)); });
  EXPECT_TRUE(app.host.writes.empty());
  EXPECT_NE(log.find("error(surface): error setting clipboard string err=error.OutOfMemory"), std::string::npos);
}

// Two surfaces share one app, which lets a test show that the limits belong to the app and not to
// a surface.
struct Notifications : testing::Test {
  TestApp app;
  TestSurface s{app};
  TestSurface other{app};

  // Whether the host got it.
  bool notify(TestSurface& from, std::string_view title, std::string_view body) {
    // Actions pile up over a test, so delivery shows as growth of the list.
    size_t before = app.host.actions.size();
    capture_log([&] { surface_desktop_notification(from.surface, title, body); });
    return app.host.actions.size() > before;
  }
};

TEST_F(Notifications, OneASecondAcrossTheApp) {
  EXPECT_TRUE(notify(s, "a", "1"));
  g_test_now_ns += 500 * kMs;
  EXPECT_FALSE(notify(other, "b", "2"));
  // Now 1000 ms after the first one, which is one whole second and enough. Had the refused call at
  // 500 ms moved the limit, this one would be refused too.
  g_test_now_ns += 500 * kMs;
  EXPECT_TRUE(notify(other, "b", "2"));
  EXPECT_EQ(app.host.actions.back().target.surface, &other.surface);
}

TEST_F(Notifications, IdenticalOnesWithinFourSeconds) {
  struct Case {
    uint64_t after_ms;
    bool sent;
  };
  // These count as 3, 4 and 5 whole seconds; the window includes 4.
  const Case cases[] = {{3000, false}, {4999, false}, {5000, true}};
  for (const Case& c : cases) {
    // A new app for each case has no last notification, so the first send always passes.
    TestApp fresh;
    TestSurface surface(fresh);
    auto sent = [&] {
      size_t before = fresh.host.actions.size();
      capture_log([&] { surface_desktop_notification(surface.surface, "done", "make"); });
      return fresh.host.actions.size() > before;
    };
    EXPECT_TRUE(sent());
    g_test_now_ns += c.after_ms * kMs;
    EXPECT_EQ(sent(), c.sent) << c.after_ms;
  }
}

TEST_F(Notifications, DroppedOnesMoveNeitherLimit) {
  EXPECT_TRUE(notify(s, "done", "make"));
  g_test_now_ns += 1500 * kMs;
  // Sent at 1500 ms, this replaces both the stored time and the stored digest. The next call, at
  // 1700 ms, is 0 whole seconds later and is refused.
  EXPECT_TRUE(notify(s, "other", "thing"));
  g_test_now_ns += 200 * kMs;
  EXPECT_FALSE(notify(s, "done", "make")) << "rate limited";
  g_test_now_ns += 1000 * kMs;
  // At 2700 ms the same text was first sent less than four seconds ago, but only the last
  // notification sent is remembered, and that is the other one.
  EXPECT_TRUE(notify(s, "done", "make")) << "compared with the last one sent, which differs";
  g_test_now_ns += 1000 * kMs;
  EXPECT_FALSE(notify(s, "done", "make")) << "now identical to the last one sent";
}

TEST(TitleReport, ExactLength) {
  FailingAllocator counting;
  // The report takes 3 + 300 + 2 = 305 bytes, more than the writer's 256-byte stack buffer, so
  // this covers the path where the writer has to grow.
  auto report = title_report_alloc(counting.allocator(), std::string(300, 'x'));
  ASSERT_TRUE(report);
  EXPECT_EQ(std::string_view(report->data(), report->size()), "\x1b]l" + std::string(300, 'x') + "\x1b\\");
  counting.allocator().free_array(*report);
  // Nothing may stay allocated once the report is freed, which includes any memory the writer took
  // to grow.
  EXPECT_EQ(counting.live_bytes, 0u);
  FailingAllocator failing;
  // A one-letter title fits the stack buffer, so the first allocation, the one that fails, is the
  // returned text.
  failing.fail_index = 0;
  EXPECT_EQ(title_report_alloc(failing.allocator(), "t").error(), Error::OutOfMemory);
}

}  // namespace
}  // namespace plinket::runtime
