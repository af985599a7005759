#include "engine/runtime/surface_search.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/base/global_state.h"
#include "engine/runtime/search_thread_test_util.h"

namespace plinket::runtime {
namespace {

// A surface's search over the fixture's terminal, its app and renderer
// mailboxes drained by the test.
struct TestSurfaceSearch {
  SearchFixtureTerminal term;
  AppMailbox app;
  HostRuntime host;
  std::atomic<bool> closing{false};
  RendererMailbox renderer;
  SurfaceSearch surface;

  TestSurfaceSearch() {
    surface.allocator = c_allocator();
    surface.mutex = &term.mutex;
    surface.terminal = &term.t.terminal;
    surface.app = SurfaceMailboxRoute{nullptr, &host, &app, &closing};
    surface.renderer = &renderer;
  }
  ~TestSurfaceSearch() {
    surface_end_search(surface);
    drain_renderer();
  }

  Result<void> search(std::string_view text) { return surface_search(surface, terminal::bytes_of(text)); }

  // Renderer messages so far, their arenas freed: {tag, highlight count}.
  std::vector<std::pair<RendererMessageTag, uint32_t>> drain_renderer() {
    std::vector<std::pair<RendererMessageTag, uint32_t>> out;
    while (std::optional<RendererMessage> message = mailbox_pop(&renderer)) {
      out.emplace_back(message->tag, message->matches.count);
      search_matches_free(message->matches);
    }
    return out;
  }

  // Whether the host gets a search message with `tag` and `value` within
  // the limit; others before it are skipped.
  bool receives(SurfaceMessageTag tag, std::optional<uint64_t> value) {
    auto deadline = std::chrono::steady_clock::now() + kSearchEventLimit;
    while (std::chrono::steady_clock::now() < deadline) {
      std::optional<AppMessage> message = mailbox_pop(&app);
      if (!message) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      if (message->message.tag == tag && message->message.search_value == value) return true;
    }
    return false;
  }
};

TEST(SurfaceSearchTest, AnEmptyTextStopsTheThreadAndTheQuitClearsEverything) {
  TestSurfaceSearch s;
  s.term.needle_in_history_and_active();
  ASSERT_TRUE(s.search("needle"));
  EXPECT_TRUE(s.receives(SurfaceMessageTag::search_total, 2));
  surface_navigate_search(s.surface, terminal::SearchDirection::next);
  EXPECT_TRUE(s.receives(SurfaceMessageTag::search_selected, 0));

  ASSERT_TRUE(s.search(""));
  EXPECT_EQ(s.surface.thread, nullptr);
  EXPECT_FALSE(s.surface.search_active);
  EXPECT_TRUE(s.receives(SurfaceMessageTag::search_total, std::nullopt));
  EXPECT_TRUE(s.receives(SurfaceMessageTag::search_selected, std::nullopt));
  auto renderer = s.drain_renderer();
  ASSERT_GE(renderer.size(), 2u);
  // The quit's two: no selected match, no viewport matches.
  EXPECT_EQ(renderer[renderer.size() - 2], std::pair(RendererMessageTag::search_selected_match, 0u));
  EXPECT_EQ(renderer.back(), std::pair(RendererMessageTag::search_viewport_matches, 0u));
  // The reports before it carried copies of the matches.
  EXPECT_TRUE(std::any_of(renderer.begin(), renderer.end(), [](auto& message) {
    return message.first == RendererMessageTag::search_selected_match && message.second == 1;
  }));

  // An empty text with no thread does nothing; a new text starts a new one.
  ASSERT_TRUE(s.search(""));
  ASSERT_TRUE(s.search(std::string(300, 'x')));
  EXPECT_TRUE(s.receives(SurfaceMessageTag::search_total, 0));
}

// The host's thread ends the search while the app and renderer mailboxes
// are full: the reports that cannot land are dropped instead of retried for
// ever.
TEST(SurfaceSearchTest, EndSearchWithAFullAppMailboxReturns) {
  LogDestinations saved = global_state().log_destinations;
  global_state().log_destinations = LogDestinations{0};
  TestSurfaceSearch s;
  s.term.needle_in_history_and_active();
  for (uint32_t i = 0; i < kBlockingQueueCapacity; ++i) {
    ASSERT_NE(app_mailbox_push(&s.host, &s.app, AppMessage{}, kPushInstant), 0u);
    RendererMessage filler;
    filler.matches = SearchMatches{};
    ASSERT_NE(renderer_mailbox_push(&s.renderer, filler, kPushInstant), 0u);
  }
  ASSERT_TRUE(s.search("needle"));
  surface_navigate_search(s.surface, terminal::SearchDirection::next);
  surface_end_search(s.surface);
  EXPECT_EQ(s.surface.thread, nullptr);
  global_state().log_destinations = saved;
}

}  // namespace
}  // namespace plinket::runtime
