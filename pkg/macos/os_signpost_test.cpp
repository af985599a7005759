#include "pkg/macos/os_signpost.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

namespace plinket::macos {
namespace {

std::filesystem::path signpostPath() {
  return std::filesystem::temp_directory_path() / ("plinket-signposts-" + std::to_string(getpid()));
}

// The process maps the file named at its first event and keeps writing
// into it, so it is made once however often the test runs in one process,
// and this is the only test that emits events.
SignpostFile* namedFile() {
  static SignpostFile* const file = []() -> SignpostFile* {
    const std::filesystem::path path = signpostPath();
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return nullptr;
    void* mapped = ftruncate(fd, sizeof(SignpostFile)) == 0
                       ? mmap(nullptr, sizeof(SignpostFile), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                       : MAP_FAILED;
    close(fd);
    if (mapped == MAP_FAILED) return nullptr;
    setenv("PLINKET_SIGNPOST_FILE", path.c_str(), 1);
    return new (mapped) SignpostFile;
  }();
  return file;
}

TEST(OsSignpostTest, EventsReachTheNamedFileWholeAndInOrderPastTheRingsEnd) {
  SignpostFile* file = namedFile();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(os_signpost_enabled());
  // The file is named once it is mapped: the mapping stays.
  unsetenv("PLINKET_SIGNPOST_FILE");
  std::filesystem::remove(signpostPath());

  const uint64_t start = file->next.load();
  int surface = 0;
  const uint64_t total = kSignpostFileCapacity + 3;
  for (uint64_t i = 0; i < total; ++i) os_signpost_emit(Signpost::frame_drawn, &surface, i);
  os_signpost_emit(Signpost::key_event, nullptr, 7);

  EXPECT_EQ(file->next.load(), start + total + 1);
  // The ring keeps the newest: the last event took the place of one of the
  // first, and the one before it holds the last of the frames.
  const SignpostFileRecord& last = file->records[(start + total) % kSignpostFileCapacity];
  EXPECT_EQ(last.sequence.load(), start + total + 1);
  EXPECT_EQ(last.station, uint32_t(Signpost::key_event));
  EXPECT_EQ(last.value, 7u);
  const SignpostFileRecord& before = file->records[(start + total - 1) % kSignpostFileCapacity];
  EXPECT_EQ(before.sequence.load(), start + total);
  EXPECT_EQ(before.station, uint32_t(Signpost::frame_drawn));
  EXPECT_EQ(before.id, reinterpret_cast<uintptr_t>(&surface));
  EXPECT_EQ(before.value, total - 1);
  EXPECT_LE(before.ns, last.ns);
  EXPECT_GT(before.ns, 0u);
}

}  // namespace
}  // namespace plinket::macos
