#include "OrvaneApp/base/StackPages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace orvane {
namespace {

constexpr size_t kDepth = 512 * 1024;

// Writes a pattern over `kDepth` bytes of stack below its caller; the sum
// it reads back tells whether the stack held what it wrote.
[[gnu::noinline]] uint64_t descend() {
  volatile unsigned char deep[kDepth];
  for (size_t i = 0; i < kDepth; i += 512) deep[i] = static_cast<unsigned char>(i / 512 + 1);
  uint64_t sum = 0;
  for (size_t i = 0; i < kDepth; i += 512) sum += deep[i];
  return sum;
}

// Resident pages among [from, to).
size_t residentPages(uintptr_t from, uintptr_t to) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  from &= ~(page - 1);
  std::vector<unsigned char> pages((to - from + page - 1) / page);
  if (mincore(reinterpret_cast<void*>(from), to - from, pages.data()) != 0) return SIZE_MAX;
  size_t resident = 0;
  for (unsigned char p : pages) resident += p & 1;
  return resident;
}

// The pages a deep call left are handed back and those near the caller's
// frame kept; a later descent finds its stack working as before.
TEST(StackPagesTest, PagesADeepCallLeftGoBackAndTheStackStillWorks) {
  uint64_t expected = 0;
  for (size_t i = 0; i < kDepth; i += 512) expected += static_cast<unsigned char>(i / 512 + 1);
  ASSERT_EQ(descend(), expected);
  volatile char marker = 0;
  const auto frame = reinterpret_cast<uintptr_t>(&marker);
  const size_t keep = 64 * 1024;
  // Past the kept part, well inside what the descent reached.
  const uintptr_t from = frame - kDepth + 64 * 1024, to = frame - keep - 64 * 1024;
  ASSERT_GT(residentPages(from, to), 0u) << "the descent left no pages to hand back";
  EXPECT_GE(releaseStackPagesBelow(keep), kDepth - 2 * keep);
  EXPECT_EQ(residentPages(from, to), 0u);
  EXPECT_GT(residentPages(frame - 4096, frame), 0u) << "the caller's own page went";
  EXPECT_EQ(descend(), expected);
}

// Nothing lies deeper than the frame's own margin: nothing goes.
TEST(StackPagesTest, AKeepBeyondTheStacksDepthHandsNothingBack) {
  EXPECT_EQ(releaseStackPagesBelow(SIZE_MAX / 2), 0u);
}

}  // namespace
}  // namespace orvane
