// The SSH terminfo cache file: what reading accepts, what writing leaves
// on disk, and the changes under the lock.
#include "engine/cli/ssh_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/cli/cli_test_util.h"
#include "engine/cli/terminfo_entry.h"

namespace plinket::cli {
namespace {

// Feeds the text to the reader through a file in memory, so these cases need no folder and no
// lock.
Result<SshCache> read_text(std::string_view text) {
  const int fd = memfd_create("cache", MFD_CLOEXEC);
  EXPECT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
  // The write left the offset at the end, where the reader would find nothing.
  lseek(fd, 0, SEEK_SET);
  auto cache = ssh_cache_read_entries(fd);
  close(fd);
  return cache;
}

// Entries as sorted "destination|timestamp|tag" lines.
std::string describe(const SshCache& cache) {
  std::vector<std::string> lines;
  for (const auto& [key, entry] : cache) {
    lines.push_back(key + "|" + std::to_string(entry.timestamp) + "|" + entry.terminfo_version);
  }
  // An unordered_map has no fixed order; sorting lets the result be compared with a literal.
  std::ranges::sort(lines);
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// Each row gives a file's text and the entries expected from it. At equal timestamps the first
// line stays, both ends of int64_t are read, and one above the maximum is dropped. A destination
// that could not be added is still read, because the reader does not validate keys.
TEST(SshCacheRead, AcceptsMoreThanTheWriterProduces) {
  struct Case {
    std::string_view text;
    std::string_view entries;
  } cases[] = {
      {"host|1700000000\n", "host|1700000000|xterm-plinket\n"},
      {"a|5|t5\na|9|t9\n", "a|9|t9\n"},
      {"a|9|t9\na|5|t5\n", "a|9|t9\n"},
      {"a|9|first\na|9|second\n", "a|9|first\n"},
      {"  \n\t host|1_000|tag \r\n", "host|1000|tag\n"},
      {"a||5\n|b|6|\n", "a|5|xterm-plinket\nb|6|xterm-plinket\n"},
      {"a|5|tag|extra|more\n", "a|5|tag\n"},
      {"onlyone\n|\n\n", ""},
      {"neg|-42|t\nplus|+7|t", "neg|-42|t\nplus|7|t\n"},
      {"big|9223372036854775807|t\nsmall|-9223372036854775808|t\n",
       "big|9223372036854775807|t\nsmall|-9223372036854775808|t\n"},
      {"x|12x|t\ny|1__0|t\nz|_1|t\nw|9223372036854775808|t\nv|-|t\n", ""},
      {"not@valid@key|3|t\n", "not@valid@key|3|t\n"},
  };
  for (const Case& c : cases) {
    auto cache = read_text(c.text);
    // Stops the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(cache) << c.text;
    EXPECT_EQ(describe(*cache), c.entries) << c.text;
  }
}

TEST(SshCacheRead, ABadTimestampIsLogged) {
  // Sends log messages to standard error, where the capture below can see them.
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  ::testing::internal::CaptureStderr();
  // Two ways to fail: a letter among the digits, and a number beyond int64_t.
  auto cache = read_text("host|12x|tag\nother|99999999999999999999|t\n");
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(cache);
  EXPECT_TRUE(cache->empty());
  EXPECT_NE(log.find("Invalid timestamp in cache entry: 12x err=error.InvalidCharacter"), std::string::npos) << log;
  EXPECT_NE(log.find("err=error.Overflow"), std::string::npos) << log;
}

TEST(SshCacheRead, SizeLimit) {
  // Blank lines only, so the size alone decides: the limit itself passes and one more byte fails.
  std::string text(kSshCacheMaxBytes, '\n');
  EXPECT_TRUE(read_text(text));
  text.push_back('\n');
  EXPECT_EQ(read_text(text), fail(Error::StreamTooLong));
}

struct CacheDir : test::TestHome {
  // The same place that the tests fill through dir.write("state/plinket/ssh_cache", ...), so both
  // have to change together.
  std::string path() const { return (root / "state/plinket/ssh_cache").string(); }
};

TEST(SshCacheWrite, ReplacesTheFileWithMode0600AndNoTemporaryLeft) {
  CacheDir dir;
  ASSERT_TRUE(ssh_cache_add(dir.path(), "user@host", 100));
  // The first add has to create the folders and the file; this one has to read the first entry
  // back and keep it.
  ASSERT_TRUE(ssh_cache_add(dir.path(), "other:2222", 200));
  struct stat status{};
  ASSERT_EQ(stat(dir.path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.root / "state/plinket")) {
    (void)entry;
    ++files;
  }
  // A temporary file that was not renamed or removed would be counted here as a second one.
  EXPECT_EQ(files, 1u);
  auto loaded = ssh_cache_load(dir.path());
  ASSERT_TRUE(loaded);
  const std::string tag(TERMINFO_VERSION_TAG);
  EXPECT_EQ(describe(*loaded), "other:2222|200|" + tag + "\nuser@host|100|" + tag + "\n");
}

TEST(SshCacheWrite, APathWithoutFolderIsRefused) {
  EXPECT_EQ(ssh_cache_write_entries("ssh_cache", {}), fail(Error::InvalidCachePath));
  // The folder is missing and stays so: only ssh_cache_add creates folders, not the writing
  // itself.
  EXPECT_EQ(ssh_cache_write_entries("/nonexistent-plinket-dir/ssh_cache", {}), fail(Error::FileNotFound));
}

TEST(SshCacheAdd, RefreshesEvenAnOlderTimeAndTheTag) {
  CacheDir dir;
  dir.write("state/plinket/ssh_cache", "host|1700000000\n");
  // Time 5 is older than the recorded one and still wins, and the line without a tag gets the
  // current one. Two such lines within a file would be merged the other way, by the larger
  // timestamp.
  ASSERT_TRUE(ssh_cache_add(dir.path(), "host", 5));
  EXPECT_EQ(test::read_file(dir.path()), "host|5|" + std::string(TERMINFO_VERSION_TAG) + "\n");
  EXPECT_EQ(ssh_cache_add(dir.path(), "bad host", 5), fail(Error::InvalidCacheKey));
}

TEST(SshCacheAdd, FailsWithoutWaitingWhileAnotherWriterHoldsTheLock) {
  CacheDir dir;
  ASSERT_TRUE(ssh_cache_add(dir.path(), "host", 1));
  // A flock belongs to the open file description, so a second open in this same process conflicts
  // just as another process would.
  const int holder = open(dir.path().c_str(), O_RDWR);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  // Each of the three changes has to return at once; a blocking lock would hang the test, as the
  // holder is released only afterwards.
  EXPECT_EQ(ssh_cache_add(dir.path(), "other", 2), fail(Error::CacheLocked));
  EXPECT_EQ(ssh_cache_remove(dir.path(), "host"), fail(Error::CacheLocked));
  EXPECT_EQ(ssh_cache_prune(dir.path(), 1), fail(Error::CacheLocked));
  // Closing the only descriptor releases the lock, so the next add succeeds.
  close(holder);
  EXPECT_TRUE(ssh_cache_add(dir.path(), "other", 2));
}

TEST(SshCacheAdd, TooLargeAFileIsLeftAlone) {
  CacheDir dir;
  const std::string big(kSshCacheMaxBytes + 1, '\n');
  dir.write("state/plinket/ssh_cache", big);
  EXPECT_EQ(ssh_cache_add(dir.path(), "host", 1), fail(Error::StreamTooLong));
  // The failed read has to end the change before anything is written; a rewrite would have left a
  // single short line.
  EXPECT_EQ(test::read_file(dir.path()).size(), big.size());
}

TEST(SshCachePrune, RemovesOnlyEntriesStrictlyOlder) {
  CacheDir dir;
  Result<size_t> removed;
  // The edge case needs the clock to stay within one second; try again when it moved on.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int64_t now = ssh_cache_now_seconds();
    // With a limit of 60, age 61 goes and age 60 stays. The future entry has a negative age and
    // stays, while the smallest int64_t overflows the subtraction and counts as the greatest age.
    dir.write("state/plinket/ssh_cache",
              "old|" + std::to_string(now - 61) + "|t\nedge|" + std::to_string(now - 60) + "|t\nfuture|" +
                  std::to_string(now + 1000) + "|t\nancient|-9223372036854775808|t\n");
    // Starts with a wider mode, so that the check for 0600 at the end shows the prune narrowed it.
    chmod(dir.path().c_str(), 0644);
    removed = ssh_cache_prune(dir.path(), 60);
    if (ssh_cache_now_seconds() == now) break;
  }
  ASSERT_TRUE(removed);
  // These are "old" and "ancient".
  EXPECT_EQ(*removed, 2u);
  auto left = ssh_cache_load(dir.path());
  ASSERT_TRUE(left);
  EXPECT_TRUE(left->contains("edge") && left->contains("future"));
  EXPECT_EQ(left->size(), 2u);
  struct stat status{};
  ASSERT_EQ(stat(dir.path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(SshCachePrune, AMissingFileIsNotCreatedAndAnExistingOneIsRewritten) {
  CacheDir dir;
  EXPECT_EQ(ssh_cache_prune(dir.path(), 60), size_t(0));
  EXPECT_FALSE(std::filesystem::exists(dir.path()));
  // The timestamp lies far ahead, so nothing is pruned, yet the blank lines vanish because a prune
  // always writes the file anew.
  dir.write("state/plinket/ssh_cache", "host|99999999999|tag\n\n\n");
  EXPECT_EQ(ssh_cache_prune(dir.path(), 60), size_t(0));
  EXPECT_EQ(test::read_file(dir.path()), "host|99999999999|tag\n");
}

TEST(SshCacheRemove, OneDestinationOrNotPresent) {
  CacheDir dir;
  // No file exists yet, and that is an answer rather than an error.
  EXPECT_EQ(ssh_cache_remove(dir.path(), "host"), SshCacheRemoval::not_present);
  dir.write("state/plinket/ssh_cache", "host|1|t\nuser@host|2|t\n");
  // Keys are compared whole, so removing "user@host" leaves "host" in place, as the last check
  // confirms.
  EXPECT_EQ(ssh_cache_remove(dir.path(), "user@host"), SshCacheRemoval::removed);
  EXPECT_EQ(ssh_cache_remove(dir.path(), "user@host"), SshCacheRemoval::not_present);
  EXPECT_EQ(ssh_cache_remove(dir.path(), "@host"), fail(Error::InvalidCacheKey));
  EXPECT_EQ(test::read_file(dir.path()), "host|1|t\n");
}

TEST(SshCachePath, StateFolderOrHome) {
  std::string state = "XDG_STATE_HOME=/s/";
  // Named strings, because the vectors hold plain pointers into them.
  std::string home = "HOME=/h";
  // An empty value counts as unset, so the path falls back to the home folder.
  std::string empty_state = "XDG_STATE_HOME=";
  std::vector<char*> with_state{state.data(), home.data()};
  std::vector<char*> without{empty_state.data(), home.data()};
  // The slash at the end of "/s/" is not doubled.
  EXPECT_EQ(ssh_cache_path(with_state), "/s/plinket/ssh_cache");
  EXPECT_EQ(ssh_cache_path(without), "/h/.local/state/plinket/ssh_cache");
}

}  // namespace
}  // namespace plinket::cli
