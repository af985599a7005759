// A stream in its steady state allocates nothing, however its input is cut.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/base/global_state.h"
#include "engine/terminal/stream.h"

#if defined(__SANITIZE_ADDRESS__)
// The AddressSanitizer runtime defines this function. In other builds no hook is installed,
// mallocs stays 0, and the two FailingAllocators do the measuring.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, size_t), void (*free_hook)(const volatile void*));
#define PLINKET_COUNTS_MALLOC 1
#endif

namespace plinket::terminal {
namespace stream_alloc_test {

std::atomic<bool> counting{false};
std::atomic<size_t> mallocs{0};

// Runs inside malloc itself, so it must not allocate; it touches nothing but the two atomics.
[[maybe_unused]] void on_malloc(const volatile void*, size_t) {
  if (counting.load(std::memory_order_relaxed)) mallocs.fetch_add(1, std::memory_order_relaxed);
}
[[maybe_unused]] void on_free(const volatile void*) {}

struct CountingHandler {
  size_t actions = 0;
  Result<void> vt(const StreamAction&) {
    ++actions;
    return {};
  }
};

TEST(StreamAllocation, SteadyStateAllocatesNothing) {
#ifdef PLINKET_COUNTS_MALLOC
  // Static, so a repeated run of the test in one process does not install the hooks a second time.
  // The call returns 0 on failure.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;
  ASSERT_TRUE(installed);
#endif
  FailingAllocator stream_memory;
  FailingAllocator global_memory;
  Allocator saved_global = global_state().allocator;
  global_state().allocator = global_memory.allocator();

  Stream<CountingHandler> stream;
  stream.parser.osc_parser.alloc = stream_memory.allocator();
  stream.parser.osc_parser.capture_max_bytes = 8u << 20;
  stream.tail_enabled = true;
  stream.tail.allocator = stream_memory.allocator();
  // One pass of the input is over 2,000 bytes, so the tail meets its limit during the warm-up.
  stream.tail.limit = 1024;

  std::string input;
  for (int i = 0; i < 20; ++i) {
    input += "plain text, line " + std::to_string(i) + "\r\n";
    input += "\x1b[1;31mred\x1b[0m \x1b[38:2:1:2:3mrgb\x1b[m\t";
    // The last sequence is a three-byte character cut off after two bytes, then an ASCII letter.
    // The literal is split there because the hex escape would otherwise take in the A.
    input += "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \xE2\x82" "A\n";
    input += "\x1b]0;title\x07\x1b]2;other\x1b\\\x1b]12345;dropped\x07";
    input += "\x1bP1$qm\x1b\\\x1b_Gabc\x1b\\\x1b[?25h\x1b[2J\x1b(B\x1b" "7";
  }
  auto feed = [&](size_t cut_step) {
    size_t from = 0;
    // Slice lengths run 1, 2, up to cut_step, then start again at 1. A cut_step of 1 feeds single
    // bytes.
    for (size_t step = 1; from < input.size(); step = step % cut_step + 1) {
      size_t len = std::min(step, input.size() - from);
      stream_next_slice(stream, std::string_view(input).substr(from, len));
      from += len;
    }
  };

  // Two warm-up passes let buffers grow before the baseline is taken.
  feed(input.size());
  feed(13);
  size_t before = stream_memory.allocations + global_memory.allocations;
  counting = true;
  for (size_t cut_step : {input.size(), size_t{1}, size_t{7}, size_t{13}, size_t{4096}}) {
    feed(cut_step);
  }
  counting = false;
  EXPECT_EQ(stream_memory.allocations + global_memory.allocations, before);
  EXPECT_EQ(mallocs.load(), 0u);
  EXPECT_GT(stream.handler.actions, 0u);

  stream_deinit(stream);
  global_state().allocator = saved_global;
  EXPECT_EQ(stream_memory.live_bytes, 0u);
}

}  // namespace stream_alloc_test
}  // namespace plinket::terminal
