#include "pkg/macos/os_signpost.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <new>

namespace plinket::macos {
namespace {

// The process maps the file named at its first event, so this is the only
// test that emits one.
TEST(OsSignpostTest, EventsReachTheNamedFileWholeAndInOrderPastTheRingsEnd) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("plinket-signposts-" + std::to_string(getpid()));
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, sizeof(SignpostFile)), 0);
  void* mapped = mmap(nullptr, sizeof(SignpostFile), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  ASSERT_NE(mapped, MAP_FAILED);
  auto* file = new (mapped) SignpostFile;
  setenv("PLINKET_SIGNPOST_FILE", path.c_str(), 1);

  ASSERT_TRUE(os_signpost_enabled());
  int surface = 0;
  const uint64_t total = kSignpostFileCapacity + 3;
  for (uint64_t i = 0; i < total; ++i) os_signpost_emit(Signpost::frame_drawn, &surface, i);
  os_signpost_emit(Signpost::key_event, nullptr, 7);

  EXPECT_EQ(file->next.load(), total + 1);
  // The ring keeps the newest: the last event took the place of one of the
  // first, and the one before it holds the last of the frames.
  const SignpostFileRecord& last = file->records[total % kSignpostFileCapacity];
  EXPECT_EQ(last.sequence.load(), total + 1);
  EXPECT_EQ(last.station, uint32_t(Signpost::key_event));
  EXPECT_EQ(last.value, 7u);
  const SignpostFileRecord& before = file->records[(total - 1) % kSignpostFileCapacity];
  EXPECT_EQ(before.sequence.load(), total);
  EXPECT_EQ(before.station, uint32_t(Signpost::frame_drawn));
  EXPECT_EQ(before.id, reinterpret_cast<uintptr_t>(&surface));
  EXPECT_EQ(before.value, total - 1);
  EXPECT_LE(before.ns, last.ns);
  EXPECT_GT(before.ns, 0u);

  // The mapping stays: the process writes on into it.
  unsetenv("PLINKET_SIGNPOST_FILE");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace plinket::macos
