// +ssh-cache as the tool runs it, on a state folder of the test's own.
#include "engine/cli/cli_ssh_cache.h"

#include <gtest/gtest.h>

#include "engine/cli/cli_test_util.h"
#include "engine/cli/ssh_cache.h"
#include "engine/cli/ssh_cache_list.h"

namespace plinket::cli {
namespace {

// Points the state folder into the test's own root. Each `run` starts the tool anew, so the runs
// of one test share nothing but the cache file.
struct CacheHome : test::TestHome {
  std::string path() const { return (root / "state/plinket/ssh_cache").string(); }
  std::vector<std::string> env() const { return environment({"XDG_STATE_HOME=" + (root / "state").string()}); }
  test::ToolRun run(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "+ssh-cache");
    return test::run_tool(arguments, env());
  }
};

// The rows also fix which problem is reported first when there are several: an unknown flag before
// a later `-h`, a second destination before a bad flag. The last two rows are no usage errors;
// they show that a cache file that does not exist behaves like an empty cache.
TEST(CliSshCache, UsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string_view err;
  } cases[] = {
      {{"--bogus", "-h"}, 2, "Error: unknown flag.\n"},
      {{"--host"}, 2, "Error: unknown flag.\n"},
      {{"-x"}, 2, "Error: unknown flag.\n"},
      {{"-"}, 2, "Error: unknown flag.\n"},
      {{"--"}, 2, "Error: unknown flag.\n"},
      {{"--clear", "a", "b", "--bogus"}, 2, "Error: only one destination may be specified.\n"},
      {{"--prune"}, 2, "Error: invalid flag value.\n"},
      {{"--add"}, 2, "Error: invalid flag value.\n"},
      {{"--clear=maybe"}, 2, "Error: invalid flag value.\n"},
      {{"--prune=soon"}, 2, "Error: invalid flag value.\n"},
      {{"--prune=500ms"}, 2, "Error: --prune requires a duration of at least one second.\n"},
      {{"--prune=0s"}, 2, "Error: --prune requires a duration of at least one second.\n"},
      {{"host", "--clear"}, 2, "Error: only one of a destination, --clear, --add, --remove, or --prune may be specified.\n"},
      {{"--add=a", "--remove=b"}, 2, "Error: only one of a destination, --clear, --add, --remove, or --prune may be specified.\n"},
      {{"--add=bad host"}, 2, "Error: invalid destination 'bad host' (expected [user@]hostname[:port])\n"},
      {{"--remove=@h"}, 2, "Error: invalid destination '@h' (expected [user@]hostname[:port])\n"},
      {{"--host="},
       2,
       "Warning: --host is deprecated; pass the destination directly, e.g. `plinket +ssh-cache `.\n"
       "Error: invalid destination '' (expected [user@]hostname[:port])\n"},
      {{"--remove=host"}, 1, "Error: 'host' is not in the cache.\n"},
      {{"host"}, 1, ""},
  };
  CacheHome home;
  for (const Case& c : cases) {
    test::ToolRun run = home.run(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments[0];
    EXPECT_EQ(run.out, "") << c.arguments[0];
    EXPECT_EQ(run.err, c.err) << c.arguments[0];
  }
  // One home serves all rows, so this shows that none of them created the cache file, not even the
  // rejected `--add`.
  EXPECT_FALSE(std::filesystem::exists(home.path()));
}

// The counterpart of the `--bogus -h` row above: here the help comes first and the unknown flag
// behind it is never read.
TEST(CliSshCache, HelpOnlyWhenItComesFirstAmongTheFlags) {
  CacheHome home;
  test::ToolRun run = home.run({"-h", "--bogus"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("The `ssh-cache` command")) << run.out;
}

// Each empty value leaves no operation selected, so the run lists an empty cache and prints
// nothing. The doubled `--clear` is the exception: it stays a single operation and clears a file
// that does not exist.
TEST(CliSshCache, EmptyValuesUnsetTheOperation) {
  CacheHome home;
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{}, {"--add="}, {"--remove="}, {"--prune="}, {"--clear="}, {"--clear", "--clear"}}) {
    test::ToolRun run = home.run(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
}

TEST(CliSshCache, AddListQueryRemoveAndClear) {
  CacheHome home;
  for (std::string_view destination : {"ab", "B", "a"}) {
    ASSERT_EQ(home.run({"--add=" + std::string(destination)}).status, 0);
  }
  test::ToolRun list = home.run({});
  EXPECT_EQ(list.status, 0);
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = list.out.find('\n', start)) != std::string::npos; start = end + 1) {
    // Four characters hold the name column: the longest name, `ab`, has two and two spaces follow.
    // The expected order is by bytes, so the capital `B` comes before `a`, and `a` before `ab`.
    lines.push_back(list.out.substr(start, 4));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"B   ", "a   ", "ab  "})) << list.out;
  // The second `--add` overwrites the first, so only `v@h` is stored. That is why `h:2222` finds
  // nothing, 2222 against the implied 22, while plain `h` matches.
  ASSERT_EQ(home.run({"--add=u@h:2222", "--add=v@h"}).status, 0);
  EXPECT_EQ(home.run({"h:2222"}).status, 1);
  EXPECT_EQ(home.run({"h"}).status, 0);
  test::ToolRun query = home.run({"ab"});
  EXPECT_EQ(query.status, 0);
  EXPECT_TRUE(query.out.starts_with("ab  ")) << query.out;
  EXPECT_EQ(home.run({"--remove=ab"}).status, 0);
  EXPECT_EQ(home.run({"ab"}).status, 1);
  EXPECT_EQ(home.run({"--clear"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(home.path()));
  // Clearing again, with the file already gone, must succeed as well.
  EXPECT_EQ(home.run({"--clear"}).status, 0);
}

TEST(CliSshCache, PruneReportsTheCount) {
  CacheHome home;
  // The ages are 1000 and 0 seconds against a limit of 90, far enough from it that the time until
  // the tool reads its own clock does not change the result.
  const int64_t now = ssh_cache_now_seconds();
  home.write("state/plinket/ssh_cache",
             "old|" + std::to_string(now - 1000) + "|t\nnew|" + std::to_string(now) + "|t\n");
  test::ToolRun run = home.run({"--prune=90s"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Pruned cache entries: 1\n");
}

TEST(CliSshCache, AnUnreadableCacheIsReported) {
  CacheHome home;
  // One byte over the limit, and nothing but empty lines, so it is the size that is refused and
  // not the content. Adding has to read the cache first and fails with the same error.
  home.write("state/plinket/ssh_cache", std::string(kSshCacheMaxBytes + 1, '\n'));
  test::ToolRun run = home.run({});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Error: unable to read cache '" + home.path() + "': StreamTooLong\n");
  test::ToolRun add = home.run({"--add=h"});
  EXPECT_EQ(add.err, "Error: unable to add 'h' to cache '" + home.path() + "': StreamTooLong\n");
}

// `host:22` matches `w@host` because an absent port counts as 22, and a query without a user
// accepts any user. The bracketed address shows that the colons inside it are not taken for a
// port.
TEST(CliSshCache, QueryMatching) {
  struct Case {
    std::string_view query;
    std::string_view entry;
    bool matches;
  } cases[] = {
      {"host", "host", true},          {"host", "u@host:2222", true},  {"host", "other", false},
      {"u@host", "u@host", true},      {"u@host", "u@host:22", true},  {"u@host", "host", false},
      {"u@host", "u@host:2222", false}, {"u@host", "v@host", false},   {"host:2222", "v@host:2222", true},
      {"host:2222", "host", false},    {"host:22", "w@host", true},    {"u@[::1]:2222", "u@[::1]:2222", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ssh_cache_query_matches(c.query, c.entry), c.matches) << c.query << " " << c.entry;
}

// With `now` at 1,000,000, which is 1970-01-12T13:46:40Z, ages are cut down to one whole unit: 61
// seconds give 1m, 90,000 give 1d and the full 1,000,000 give 1w. Times in the future read `now`,
// and a time past the year 9999 is shown as that year's last second. The entries are given out of
// order to show that the listing sorts them.
TEST(CliSshCache, ListingLines) {
  const int64_t now = 1'000'000;
  const SshCacheEntry entries[] = {
      {"host", now - 90000, "t"},    {"future", now + 5, "t"},         {"recent", now - 59, "t"},
      {"zero", 0, "t"},              {"last", 253402300799 + 9, "t"},  {"m", now - 61, "t"},
  };
  // The list function takes pointers, so `entries` has to outlive the call.
  std::vector<const SshCacheEntry*> pointers;
  for (const SshCacheEntry& entry : entries) pointers.push_back(&entry);
  ByteWriterGrowing growing(c_allocator());
  ASSERT_TRUE(ssh_cache_list(growing.writer, pointers, now));
  EXPECT_EQ(std::string(byte_writer_growing_text(growing)),
            "future  1970-01-12T13:46:45Z (now)\n"
            "host    1970-01-11T12:46:40Z (1d ago)\n"
            "last    9999-12-31T23:59:59Z (now)\n"
            "m       1970-01-12T13:45:39Z (1m ago)\n"
            "recent  1970-01-12T13:45:41Z (59s ago)\n"
            "zero    1970-01-01T00:00:00Z (1w ago)\n");
  byte_writer_growing_free(growing);
}

}  // namespace
}  // namespace plinket::cli
