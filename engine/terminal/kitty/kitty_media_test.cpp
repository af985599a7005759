/*
 * Runs kitty_gfx_load_media against real files, FIFOs, symlinks and POSIX shared-memory objects,
 * and checks the bytes, the error, the logged text and whether the source still exists afterwards.
 * Tests go through the fixture's load(), which turns a transmission and a name into a command,
 * captures the log, copies the bytes out and frees the image. SetUp records the number of open
 * descriptors and TearDown compares it again along with the allocator's live bytes, so a test
 * using the fixture is also a leak test. Where timing matters, a test replaces one callback of
 * KittyFileIo and passes its state through ctx. The last part checks kitty_path_in_dir on plain
 * strings and then repeats loads with allocations made to fail.
 */
#include "engine/terminal/kitty/kitty_media.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/kitty/kitty_test_util.h"

namespace plinket::terminal {
namespace kitty_media_test {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// The temp_dir does not exist, so a temporary file accepted under these limits was not accepted
// because of this setting.
constexpr KittyLoadingLimits kAllMedia{.temp_dir = "/nonexistent-tmp", .file = true, .shared_memory = true};

// mkdtemp replaces the X's in place, so the pattern must be a mutable string. Failure gives an
// empty string, which callers have to check: SetUp asserts on it and the /var/tmp test skips.
std::string make_private_dir(const char* parent) {
  std::string pattern = std::string(parent) + "/plinket-kitty-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

// Truncates an existing file, so loops can call it again for the same path. The ASSERT returns
// from this helper only; the calling test records the failure but runs on.
void write_file(const std::string& path, std::string_view bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A shared-memory object of `size` bytes counting up from 0.
void make_shm(const std::string& name, size_t size) {
  // O_EXCL makes a leftover object fail the assertion, so calling this in a loop also proves that
  // the previous load removed the name.
  int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
  ASSERT_GE(fd, 0) << name;
  std::string bytes;
  for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(i));
  ASSERT_EQ(write(fd, bytes.data(), size), static_cast<ssize_t>(size));
  close(fd);
}

// Any failure to open counts as absent. The descriptor is closed at once to keep the fixture's
// descriptor count balanced.
bool shm_exists(const std::string& name) {
  int fd = shm_open(name.c_str(), O_RDONLY, 0);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

// Owns a private folder under /tmp and the allocator that loads draw from; both must be back to
// empty or gone when a test ends.
class KittyMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = make_private_dir("/tmp");
    ASSERT_FALSE(dir_.empty());
    fds_ = open_descriptor_count();
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing out of TearDown before the leak
    // checks run.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    EXPECT_EQ(memory_.live_bytes, 0u);
    EXPECT_EQ(open_descriptor_count(), fds_);
  }

  // The bytes loaded, or the error; `log` gets what was logged.
  Result<std::string> load(KittyTransmission t, std::string_view payload, const KittyLoadingLimits& limits = kAllMedia,
                           std::string* log = nullptr, const KittyFileIo* io = nullptr) {
    // For the direct medium the payload is the data itself; for the other media it is the name to
    // open.
    KittyGraphicsCommand command = kitty_transmit(t, as_bytes(payload));
    KittyFileIo system = kitty_file_io_system();
    // Result needs a value before the lambda assigns one, and an error is a start that cannot pass
    // for a load.
    Result<KittyLoadingImage> loaded = fail(Error::Unexpected);
    std::string text = kitty_log_of(
        [&] { loaded = kitty_gfx_load_media(io != nullptr ? *io : system, memory_.allocator(), command, limits); });
    // Copied before the error return, so that failed loads hand back their messages too.
    if (log != nullptr) *log = text;
    if (!loaded) return fail(loaded.error());
    // Copied into a string of its own because the loaded data is freed on the next line.
    std::string bytes(byte_list_text(loaded->data));
    kitty_loading_image_deinit(*loaded, memory_.allocator());
    return bytes;
  }

  static KittyTransmission medium(KittyMedium m) { return KittyTransmission{.medium = m}; }

  std::string path(std::string_view name) const { return dir_ + "/" + std::string(name); }

  FailingAllocator memory_;
  std::string dir_;
  size_t fds_ = 0;
};

// The limits of a default-constructed storage refuse the three named media with UnsupportedMedium.
// A file that cannot be opened gives InvalidData instead, so the two refusals can be told apart.
TEST_F(KittyMedia, AFreshStorageTakesDirectDataOnly) {
  KittyLoadingLimits fresh = KittyImageStorage{}.loading_limits;
  EXPECT_EQ(load(medium(KittyMedium::direct), "abc", fresh).value(), "abc");
  for (KittyMedium m : {KittyMedium::file, KittyMedium::temporary_file, KittyMedium::shared_memory}) {
    EXPECT_EQ(load(medium(m), "/tmp/x", fresh).error(), Error::UnsupportedMedium) << int(m);
  }
  KittyTransmission bad_format{.format_unsupported = true};
  EXPECT_EQ(load(bad_format, "abc").error(), Error::UnsupportedFormat);
}

TEST_F(KittyMedia, AZeroByteInANameIsRefusedBeforeAnyOpen) {
  KittyFileIo io = kitty_file_io_system();
  int opens = 0;
  io.ctx = &opens;
  // Counts the call and fails, so a name that slipped through would show both in the counter and
  // as a different error.
  io.open_file = [](void* ctx, const char*) -> Result<int> {
    ++*static_cast<int*>(ctx);
    return fail(Error::Unexpected);
  };
  for (KittyMedium m : {KittyMedium::file, KittyMedium::temporary_file, KittyMedium::shared_memory}) {
    std::string log;
    // The explicit length 8 keeps the zero byte and the b after it; built from the literal alone,
    // the view would end after "/tmp/a".
    EXPECT_EQ(load(medium(m), std::string_view("/tmp/a\0b", 8), kAllMedia, &log, &io).error(), Error::InvalidData);
    EXPECT_THAT(log, HasSubstr("invalid image path: BadPathName"));
  }
  EXPECT_EQ(opens, 0);
}

TEST_F(KittyMedia, SharedMemoryNames) {
  struct Case {
    std::string name;
    std::string message;
  };
  // With 255 characters the name passes the length check and fails only in the open, as NOENT;
  // with 256 it is refused as invalid. The message tells the two apart, since the error is the
  // same.
  std::string longest(255, 'q');
  const Case cases[] = {
      {std::string(256, 'q'), "invalid shared memory name"},
      {"", "invalid shared memory name"},
      {"/", "invalid shared memory name"},
      {longest, "unable to open shared memory " + longest + ": .NOENT"},
      {"/a/b", "unable to open shared memory /a/b: .INVAL"},
  };
  for (const Case& c : cases) {
    std::string log;
    EXPECT_EQ(load(medium(KittyMedium::shared_memory), c.name, kAllMedia, &log).error(), Error::InvalidData);
    EXPECT_THAT(log, HasSubstr(c.message));
  }
}

TEST_F(KittyMedia, SharedMemoryObjectsAreReadThenRemoved) {
  // The process id keeps test runs that overlap from sharing an object.
  std::string name = "/plinket-kitty-" + std::to_string(getpid());
  struct Case {
    KittyTransmission t;
    Result<std::string> expected;
  };
  std::string all;
  for (int i = 0; i < 100; ++i) all.push_back(static_cast<char>(i));
  // The object holds 100 bytes. Uncompressed 2x2 rgba needs 2 * 2 * 4 = 16 of them, while with
  // zlib the dimensions do not give the length and all 100 are taken. Offset 100 is the end and
  // gives no bytes, 101 is past it. Size 10 at 95 would reach 105 and fails; size 5 ends exactly
  // at 100.
  const Case cases[] = {
      {{.width = 2, .height = 2, .format = KittyFormat::rgba}, all.substr(0, 16)},
      {{.width = 2, .height = 2, .format = KittyFormat::rgba, .compression = KittyCompression::zlib}, all},
      {{.offset = 100, .format = KittyFormat::rgb}, std::string()},
      {{.offset = 101, .format = KittyFormat::rgb}, fail(Error::InvalidData)},
      {{.size = 10, .offset = 95, .format = KittyFormat::png}, fail(Error::InvalidData)},
      {{.size = 5, .offset = 95, .format = KittyFormat::png}, all.substr(95)},
      {{.width = 10001, .height = 1, .format = KittyFormat::rgba}, fail(Error::DimensionsTooLarge)},
  };
  for (const Case& c : cases) {
    make_shm(name, 100);
    KittyTransmission t = c.t;
    t.medium = KittyMedium::shared_memory;
    EXPECT_EQ(load(t, name), c.expected) << t.offset;
    // Holds for the failing rows as well: the object goes whether or not its bytes were usable.
    EXPECT_FALSE(shm_exists(name));
  }
}

TEST_F(KittyMedia, SharedMemoryThatIsNoRegularFileIsLeftAlone) {
  std::string name = "plinket-kitty-fifo-" + std::to_string(getpid());
  // On Linux shm_open finds its objects in /dev/shm, so a FIFO created there can be opened as one.
  std::string on_disk = "/dev/shm/" + name;
  ASSERT_EQ(mkfifo(on_disk.c_str(), 0600), 0);
  std::string log;
  EXPECT_EQ(load(medium(KittyMedium::shared_memory), name, kAllMedia, &log).error(), Error::InvalidData);
  EXPECT_THAT(log, HasSubstr("file is not a regular file kind=.named_pipe"));
  // symlink_status looks at the entry itself and does not follow it.
  EXPECT_TRUE(fs::exists(fs::symlink_status(on_disk)));
  unlink(on_disk.c_str());

  // A link is not followed, so its target is neither read nor removed.
  std::string target = path("target");
  write_file(target, "secret");
  ASSERT_EQ(symlink(target.c_str(), on_disk.c_str()), 0);
  EXPECT_EQ(load(medium(KittyMedium::shared_memory), name, kAllMedia, &log).error(), Error::InvalidData);
  EXPECT_THAT(log, HasSubstr(": .LOOP"));
  EXPECT_TRUE(fs::exists(target));
  unlink(on_disk.c_str());
}

TEST_F(KittyMedia, FilesAndRefusedPaths) {
  std::string shm_file = "/dev/shm/plinket-kitty-file-" + std::to_string(getpid());
  write_file(shm_file, "hello");
  EXPECT_EQ(load(medium(KittyMedium::file), shm_file).value(), "hello");
  EXPECT_TRUE(fs::exists(shm_file));
  unlink(shm_file.c_str());

  // Opening a FIFO for reading normally waits for a writer, so a loader that blocked would hang
  // here and not merely fail.
  std::string fifo = path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string name;
    std::string message;
  };
  // The first three are refused by path, and the type check alone would not do: /proc/self/status
  // reports itself as a regular file. The FIFO and the folder pass the path check and fail on
  // their type.
  const Case cases[] = {
      {"/dev/null", "failed to validate image file path: error.InvalidData"},
      {"/proc/self/status", "failed to validate image file path: error.InvalidData"},
      {"/sys/kernel/mm/transparent_hugepage/enabled", "failed to validate image file path: error.InvalidData"},
      {fifo, "file is not a regular file kind=.named_pipe"},
      {dir_, "file is not a regular file kind=.directory"},
      {path("missing"), "failed to open image file: error.FileNotFound"},
  };
  for (const Case& c : cases) {
    std::string log;
    EXPECT_EQ(load(medium(KittyMedium::file), c.name, kAllMedia, &log).error(), Error::InvalidData) << c.name;
    EXPECT_THAT(log, HasSubstr(c.message));
  }
}

TEST_F(KittyMedia, FileRanges) {
  std::string file = path("data");
  write_file(file, "hello");
  struct Case {
    uint32_t size;
    uint32_t offset;
    Result<std::string> expected;
    std::string_view message;
  };
  // Size 0 reads to the end, so offset 3 of "hello" gives "lo", and size 2 at offset 2 gives "ll".
  // A nonzero size must be met in full: 10 bytes of a 5-byte file end in EndOfStream, as does 1
  // byte at offset 9. The huge size is refused without a read failure being logged.
  const Case cases[] = {
      {0, 0, "hello", ""},
      {2, 2, "ll", ""},
      {0, 3, "lo", ""},
      {419430401, 0, fail(Error::InvalidData), ""},
      {10, 0, fail(Error::InvalidData), "failed to read image file: error.EndOfStream"},
      {1, 9, fail(Error::InvalidData), "failed to read image file: error.EndOfStream"},
  };
  for (const Case& c : cases) {
    std::string log;
    KittyTransmission t{.size = c.size, .offset = c.offset, .medium = KittyMedium::file};
    EXPECT_EQ(load(t, file, kAllMedia, &log), c.expected) << c.size << " at " << c.offset;
    if (!c.message.empty()) {
      EXPECT_THAT(log, HasSubstr(c.message));
    }
    // An empty message demands that no failure was logged, also for the size that is refused.
    if (c.message.empty()) {
      EXPECT_THAT(log, ::testing::Not(HasSubstr("failed")));
    }
  }
}

TEST_F(KittyMedia, TemporaryFiles) {
  KittyTransmission t = medium(KittyMedium::temporary_file);
  std::string marked = path("tty-graphics-protocol-1");
  write_file(marked, "pixels");
  EXPECT_EQ(load(t, marked).value(), "pixels");
  EXPECT_FALSE(fs::exists(marked));

  // Without the marker in its name the file is refused and, just as important, not deleted.
  std::string plain = path("image");
  write_file(plain, "pixels");
  EXPECT_EQ(load(t, plain).error(), Error::TemporaryFileNotNamedCorrectly);
  EXPECT_TRUE(fs::exists(plain));

  // The name qualifies, so deletion is attempted even though the load fails; a folder cannot be
  // unlinked and stays.
  std::string folder = path("tty-graphics-protocol-dir");
  ASSERT_TRUE(fs::create_directory(folder));
  std::string log;
  EXPECT_EQ(load(t, folder, kAllMedia, &log).error(), Error::InvalidData);
  EXPECT_THAT(log, HasSubstr("failed to delete temporary file: error.IsDir"));
  EXPECT_TRUE(fs::exists(folder));
}

TEST_F(KittyMedia, TemporaryFilesOutsideTheTemporaryFolders) {
  std::string outside = make_private_dir("/var/tmp");
  if (outside.empty()) GTEST_SKIP() << "no private folder under /var/tmp";
  std::string marked = outside + "/tty-graphics-protocol";
  KittyTransmission t = medium(KittyMedium::temporary_file);
  struct Case {
    std::optional<std::string_view> temp_dir;
    bool read;
  };
  std::string link = path("link");
  ASSERT_EQ(symlink(outside.c_str(), link.c_str()), 0);
  // "/var/tm" is a string prefix of the path but not a folder above it, so it must not match. The
  // last row reaches the same folder through a symlink.
  const Case cases[] = {
      {"/nonexistent-tmp", false},
      {"", false},   // TMPDIR=""
      {"/", false},  // the root would hold every path
      {"/var/tm", false},
      {std::string_view(outside), true},
      {std::string_view(link), true},  // by its canonical path
  };
  for (const Case& c : cases) {
    // Written anew each round, because an accepted load deletes it.
    write_file(marked, "pixels");
    KittyLoadingLimits limits{.temp_dir = c.temp_dir, .file = true};
    Result<std::string> loaded = load(t, marked, limits);
    SCOPED_TRACE(std::string(*c.temp_dir));
    EXPECT_EQ(loaded.has_value(), c.read);
    if (!c.read) {
      EXPECT_EQ(loaded.error(), Error::TemporaryFileNotInTempDir);
    }
    // Read and deleted go together: a refused file has to survive.
    EXPECT_EQ(fs::exists(marked), !c.read);
  }
  fs::remove_all(outside);
}

TEST_F(KittyMedia, ATemporaryNameThatNowNamesAnotherFileIsKept) {
  std::string marked = path("tty-graphics-protocol-swap");
  std::string decoy = path("decoy");
  write_file(marked, "pixels");
  write_file(decoy, "keep me");
  // State for the read callback: the real functions to forward to, the rename to make, and whether
  // it has been made.
  struct Swap {
    KittyFileIo system = kitty_file_io_system();
    std::string from, to;
    bool done = false;
  } swap{.from = decoy, .to = marked};
  KittyFileIo io = swap.system;
  io.ctx = &swap;
  io.read = [](void* ctx, int fd, std::span<uint8_t> buffer) -> Result<size_t> {
    auto& s = *static_cast<Swap*>(ctx);
    // The first read happens with the file already open, so the descriptor still yields "pixels"
    // while the name now leads to the decoy. Deleting by name alone would then remove the wrong
    // file.
    if (!s.done) s.done = std::rename(s.from.c_str(), s.to.c_str()) == 0;
    return s.system.read(s.system.ctx, fd, buffer);
  };
  std::string log;
  EXPECT_EQ(load(medium(KittyMedium::temporary_file), marked, kAllMedia, &log, &io).value(), "pixels");
  EXPECT_THAT(log, HasSubstr("failed to delete temporary file: error.FileChanged"));
  std::FILE* f = std::fopen(marked.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char text[16] = {};
  // The buffer is zeroed and larger than the 7 bytes expected, so the text stays terminated for
  // the comparison below.
  EXPECT_EQ(std::fread(text, 1, sizeof text, f), 7u);
  std::fclose(f);
  EXPECT_STREQ(text, "keep me");
}

TEST(KittyMediaPaths, InDirectory) {
  struct Case {
    std::string_view path;
    std::string_view dir;
    bool inside;
  };
  // A match must end at a path component: "/tmpfoo/x" is not in "/tmp". A folder counts as inside
  // itself and a trailing slash changes nothing, but an empty folder and the root contain nothing.
  const Case cases[] = {
      {"/tmp/x", "/tmp", true},   {"/tmp", "/tmp", true},     {"/tmp/x", "/tmp/", true},
      {"/tmpfoo/x", "/tmp", false}, {"/tmp", "/tmp/x", false}, {"/x", "", false},
      {"/x", "/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(kitty_path_in_dir(c.path, c.dir), c.inside) << c.path << " in " << c.dir;
}

TEST_F(KittyMedia, EveryFailedAllocationFreesClosesAndRemoves) {
  std::string name = "/plinket-kitty-oom-" + std::to_string(getpid());
  std::string marked = path("tty-graphics-protocol-oom");
  for (size_t i = 0;; ++i) {
    // Each round starts with a fresh allocator whose failure point is one further on. Both loads
    // share it, so either may be the one that fails.
    memory_ = FailingAllocator{.fail_index = i};
    make_shm(name, 64);
    KittyTransmission t{.medium = KittyMedium::shared_memory, .compression = KittyCompression::zlib};
    Result<std::string> shm = load(t, name);
    EXPECT_FALSE(shm_exists(name));
    write_file(marked, "pixels");
    Result<std::string> file = load(medium(KittyMedium::temporary_file), marked);
    for (const Result<std::string>* r : {&shm, &file}) {
      if (!*r) {
        EXPECT_EQ(r->error(), Error::OutOfMemory);
      }
    }
    // Checked in every round, since the next assignment to memory_ discards the count.
    EXPECT_EQ(memory_.live_bytes, 0u);
    EXPECT_EQ(open_descriptor_count(), fds_);
    if (shm && file) break;
    // Bounds the loop in case the loads never succeed.
    ASSERT_LT(i, 20u);
  }
  memory_ = FailingAllocator{};
}

}  // namespace kitty_media_test
}  // namespace plinket::terminal
