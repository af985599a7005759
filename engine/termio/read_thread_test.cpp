#include "engine/termio/read_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/termio/surface_test_util.h"

namespace plinket::termio {
namespace {

using ReadThreadTest = SurfaceTest;

TEST_F(ReadThreadTest, OutputAndRepliesTravelBothWays) {
  struct Case {
    std::string_view script;
    std::string_view screen;
  };
  const Case cases[] = {
      {"printf hello", "hello\n"},
      // The answer comes back on the child's input; ESC is shown as E.
      {"stty raw -echo; printf 'hello\\033[6n'; r=$(dd bs=6 count=1 2>/dev/null); printf '%s' \"$r\" | tr '\\033' E",
       "helloE[1;6R\n"},
  };
  for (const Case& c : cases) {
    TestSurface s({"/bin/sh", "-c", c.script});
    s.start();
    ASSERT_TRUE(s.child_exited()) << c.script;
    s.stop();
    EXPECT_EQ(s.screen().substr(0, c.screen.size()), c.screen) << c.script;
    // What was read is what was applied: a reader of the screen waits on it.
    EXPECT_GE(s.renderer.gathered_bytes.load(), c.screen.size() - 1) << c.script;
    EXPECT_EQ(s.renderer.applied_bytes.load(), s.renderer.gathered_bytes.load()) << c.script;
  }
}

// The slices the reader applied since the last call, by its renderer
// wake-ups (one per slice).
uint64_t slices_since(Async& wakeup) {
  uint64_t count = 0;
  if (read(async_fd(&wakeup), &count, sizeof count) != sizeof count) return 0;
  return count;
}

// A renderer stand-in drawing a frame every millisecond while a program
// floods the pty (a real one draws at most one a display refresh): it
// announces that it waits, takes the mutex, and counts each release. It
// waits a few slices at most for each frame. One that took the mutex again
// at once spun a core of its own, and on a loaded machine of two cores the
// flood then ran past the test's limit.
TEST_F(ReadThreadTest, AWaitingRendererGetsTheMutexBetweenSlots) {
  TestSurface s({"/bin/sh", "-c", "yes 0123456789abcdefghijklmnopqrstuvwxyz | head -c 4000000; echo; echo done"});
  Async wakeup;
  ASSERT_TRUE(async_init(&wakeup));
  s.termio->renderer_wakeup = &wakeup;
  s.termio->stream.handler.renderer_wakeup = &wakeup;
  std::atomic<bool> exited{false};
  uint64_t most_slices_waited = 0;
  int frames = 0;
  std::thread renderer([&] {
    runtime::RendererState& state = s.renderer;
    while (!exited.load()) {
      (void)slices_since(wakeup);
      state.renderers_waiting.fetch_add(1);
      futex_mutex_lock(&s.mutex);
      state.renderers_waiting.fetch_sub(1);
      most_slices_waited = std::max(most_slices_waited, slices_since(wakeup));
      frames++;
      futex_mutex_unlock(&s.mutex);
      state.lock_releases.fetch_add(1);
      futex_word_wake_all(&state.lock_releases);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  s.start();
  bool done = s.child_exited().has_value();
  exited.store(true);
  renderer.join();
  ASSERT_TRUE(done);
  s.stop();
  async_deinit(&wakeup);
  EXPECT_NE(s.screen().find("done"), std::string::npos) << s.screen();
  EXPECT_GT(frames, 0);
  // A yielding reader lets a frame in within a few slices on a quiet
  // machine; a loaded one can keep the renderer off its core through a
  // dozen 1 ms yields. A reader that never yields keeps it out for as
  // long as a burst lasts.
  EXPECT_LE(most_slices_waited, 32u);
}

}  // namespace
}  // namespace plinket::termio
