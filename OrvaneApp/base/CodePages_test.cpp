#include "OrvaneApp/base/CodePages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>

namespace orvane {
namespace {

constexpr size_t kPage = 4096;
// The kernel maps a touched page's neighbours within such a block: the
// page read sits in a block of its own, which nothing else touches.
constexpr size_t kBlock = 64 * 1024;

// Constants of this executable's read-only data: a page written in the
// first block, a page read in the second.
alignas(kBlock) constexpr std::array<unsigned char, 3 * kBlock> kConstants = [] {
  std::array<unsigned char, 3 * kBlock> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  return bytes;
}();

bool mapped(const void* address) {
  const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  uint64_t entry = 0;
  const auto page = reinterpret_cast<uintptr_t>(address) / kPage;
  const bool read = pread(pagemap, &entry, sizeof entry, off_t(page * sizeof entry)) == sizeof entry;
  close(pagemap);
  return read && (entry >> 63) != 0;
}

// A page the file holds goes and reads as before once touched again; a
// page something wrote (as a relocation or a patched stub does) keeps what
// was written.
TEST(CodePagesTest, TheFilesPagesGoAndAWrittenPageKeepsWhatWasWritten) {
  ASSERT_EQ(sysconf(_SC_PAGESIZE), long(kPage));
  auto* written = const_cast<unsigned char*>(kConstants.data());
  const volatile unsigned char* read = kConstants.data() + kBlock;
  ASSERT_EQ(mprotect(written, kPage, PROT_READ | PROT_WRITE), 0);
  written[0] = 0xEE;
  ASSERT_EQ(mprotect(written, kPage, PROT_READ), 0);
  EXPECT_EQ(read[0], kConstants[kBlock]);
  ASSERT_TRUE(mapped(const_cast<const unsigned char*>(read)));

  EXPECT_GT(releaseReadOnlyFilePages(), 0u);
  EXPECT_FALSE(mapped(const_cast<const unsigned char*>(read)));
  EXPECT_TRUE(mapped(written));
  EXPECT_EQ(static_cast<volatile unsigned char*>(written)[0], 0xEE);
  EXPECT_EQ(read[0], static_cast<unsigned char>(kBlock * 7 + 1));
  EXPECT_EQ(read[kPage - 1], static_cast<unsigned char>((kBlock + kPage - 1) * 7 + 1));
}

}  // namespace
}  // namespace orvane
