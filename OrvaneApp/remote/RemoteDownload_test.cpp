/*
 * Checks that what a remote host sends is accepted only when it matches the item asked for, and
 * that fetched items carry the quarantine mark. The local tests place files in the destination
 * themselves, or run a shell script in ssh's place. The SSH tests need a test server and a control
 * master on it, and are skipped when either cannot start. Transfers and previews end in a
 * callback, so a test keeps the result in a shared optional and runs the main loop until it is
 * filled.
 */
#include "OrvaneApp/remote/RemoteDownload.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "OrvaneApp/remote/RemoteSSH_test_util.h"
#include "OrvaneApp/remote/RemoteTransferJob.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Reads the mark of the path itself, without following a link. None also covers a value longer
// than the 64 bytes; errno still tells why, so callers look at it before making any other system
// call.
std::optional<std::string> quarantineMark(const fs::path& path) {
  char value[64];
  const ssize_t length = ::lgetxattr(path.c_str(), RemoteDownload::quarantineAttribute, value, sizeof value);
  if (length < 0) return std::nullopt;
  return std::string(value, static_cast<size_t>(length));
}

std::string contents(const fs::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct RemoteDownloadLocal : ::testing::Test {
  fs::path base;
  void SetUp() override {
    char pattern[] = "/tmp/orvane-download-XXXXXX";
    // The canonical path holds no links, so paths built from it can be compared as text with those
    // a transfer reports.
    base = fs::canonical(::mkdtemp(pattern));
    fs::create_directories(base / "dest");
  }
  void TearDown() override { fs::remove_all(base); }
};

TEST_F(RemoteDownloadLocal, VerifyAcceptsExactlyTheExpectedItem) {
  // The item is a path, whether it is a folder, and its size in bytes; the last flag asks verify
  // to mark what it accepts.
  const RemoteDownload file{"/s", {"/srv/report.txt", false, 3}, base / "dest", false};
  const std::string mismatch = "The remote host sent something other than report.txt.";
  EXPECT_EQ(file.verify().error().message, mismatch);  // nothing arrived

  fs::create_symlink("/etc/passwd", base / "dest" / "report.txt");
  EXPECT_EQ(file.verify().error().message, mismatch);  // a link never passes
  fs::remove(base / "dest" / "report.txt");

  // Three bytes, the size the description gives.
  std::ofstream(base / "dest" / "report.txt") << "abc";
  ASSERT_TRUE(file.verify());
  EXPECT_FALSE(quarantineMark(base / "dest" / "report.txt"));  // not asked to mark

  // The right file is still there, but one more entry beside it is enough to fail.
  std::ofstream(base / "dest" / "extra") << "x";
  EXPECT_EQ(file.verify().error().message, mismatch);
  fs::remove(base / "dest" / "extra");

  const RemoteDownload folder{"/s", {"/srv/report.txt", true, 0}, base / "dest", true};
  EXPECT_FALSE(folder.verify());  // a file where a folder was expected
}

// A hostile host's archive may name paths above the download folder or
// absolute ones; extracting it here writes nothing outside that folder.
TEST_F(RemoteDownloadLocal, AnArchiveNeverWritesOutsideTheDownloadFolder) {
  if (!fs::exists(RemoteTransferJob::tarPath)) GTEST_SKIP() << "libarchive-tools is not installed";
  std::ofstream(base / "above") << "planted";
  std::ofstream(base / "absolute") << "planted";
  // With -C the name "../above" leads to the base folder, and -P keeps the absolute name whole.
  // Without -P tar would strip the leading slash, and no absolute path would be tried.
  ASSERT_TRUE(testing::runQuietly(std::string(RemoteTransferJob::tarPath),
                                  {"-c", "-f", (base / "hostile.tar").string(), "-P", "-C", (base / "dest").string(),
                                   "../above", (base / "absolute").string()}));
  // Both files go before the transfer, so if one exists afterwards, extraction must have written
  // it.
  fs::remove(base / "above");
  fs::remove(base / "absolute");
  // The host's side of the transfer, as a stand-in for ssh.
  std::ofstream(base / "ssh") << "#!/bin/sh\nexec cat '" << (base / "hostile.tar").string() << "'\n";
  // The job starts this script as its ssh program; it ignores its arguments and writes the archive
  // to its output.
  fs::permissions(base / "ssh", fs::perms::owner_exec, fs::perm_options::add);

  const RemoteDownload download{"/s", {"/srv/box", true, 0}, base / "dest", false};
  // The callback shares ownership, so one that comes after a failed wait still writes to live
  // memory.
  auto outcome = std::make_shared<std::optional<RemoteTransferJob::Outcome>>();
  RemoteTransferJob::make(download, (base / "ssh").string())->start(nullptr, [outcome](auto o) { *outcome = std::move(o); });
  ASSERT_TRUE(testing::runMainUntil([&] { return outcome->has_value(); }));
  // One star is for the pointer and one for the optional; what remains is the outcome, which is
  // false on failure. The archive holds no "box", so the transfer cannot succeed.
  EXPECT_FALSE(**outcome);
  EXPECT_FALSE(fs::exists(base / "above"));
  EXPECT_FALSE(fs::exists(base / "absolute"));
}

TEST_F(RemoteDownloadLocal, QuarantineMarksAWholeTree) {
  fs::create_directories(base / "dest" / "tree" / "sub");
  std::ofstream(base / "dest" / "tree" / "sub" / "f") << "x";
  RemoteDownload::quarantine(base / "dest" / "tree");
  for (const auto& path : {base / "dest" / "tree", base / "dest" / "tree" / "sub", base / "dest" / "tree" / "sub" / "f"}) {
    const auto mark = quarantineMark(path);
    // A file system without user attributes cannot keep a mark at all, which says nothing about
    // quarantine, so the test is skipped.
    if (!mark && errno == ENOTSUP) GTEST_SKIP() << "this file system keeps no user attributes";
    ASSERT_TRUE(mark) << path;
    EXPECT_TRUE(mark->starts_with("0081;")) << *mark;
    EXPECT_TRUE(mark->ends_with(";Orvane;")) << *mark;
    // The middle field varies, so only its length is checked: 5 + 8 + 8 makes 21 characters.
    EXPECT_EQ(mark->size(), std::string("0081;00000000;Orvane;").size());
  }
}

class RemoteDownloadSSH : public RemoteDownloadLocal {
 protected:
  void SetUp() override {
    // Creates base and its "dest" folder, which the lines below build on.
    RemoteDownloadLocal::SetUp();
    auto& server = testing::SSHTestServer::shared();
    // A skip in SetUp returns from it at once and keeps the test body from running.
    if (!server.skipReason.empty()) GTEST_SKIP() << server.skipReason;
    std::string problem;
    master_ = testing::SSHTestMaster::start(server, problem);
    if (!master_) GTEST_SKIP() << problem;
    // The apostrophe and the spaces would break a remote shell command that did not quote the
    // path.
    fs::create_directories(base / "remote" / "it's a folder" / "sub");
    std::ofstream(base / "remote" / "it's a folder" / "sub" / "f") << "deep";
    std::ofstream(base / "remote" / "small.txt") << "small";
    std::ofstream(base / "remote" / "tool") << "#!/bin/sh\n";
    fs::permissions(base / "remote" / "tool", fs::perms::owner_exec, fs::perm_options::add);
  }
  // The outer optional tells whether the callback has run, the inner one whether a file was
  // fetched. A timeout and a refusal both return none, but the timeout also fails the test.
  std::optional<std::filesystem::path> preview(const RemoteDownload& download, int64_t limit) {
    auto result = std::make_shared<std::optional<std::optional<fs::path>>>();
    download.preview(limit, "/usr/bin/ssh", [result](std::optional<fs::path> local) { *result = local; });
    EXPECT_TRUE(testing::runMainUntil([&] { return result->has_value(); }));
    return result->value_or(std::nullopt);
  }
  std::optional<testing::SSHTestMaster> master_;
};

TEST_F(RemoteDownloadSSH, AFolderArrivesWholeAndMarked) {
  const RemoteDownload download{master_->socket, {(base / "remote" / "it's a folder").string(), true, 0}, base / "dest"};
  auto outcome = std::make_shared<std::optional<RemoteTransferJob::Outcome>>();
  RemoteTransferJob::make(download, "/usr/bin/ssh")->start(nullptr, [outcome](auto o) { *outcome = std::move(o); });
  ASSERT_TRUE(testing::runMainUntil([&] { return outcome->has_value(); }));
  ASSERT_TRUE(**outcome) << (*outcome)->error().message;
  // The third star opens the successful outcome, the list of local paths that arrived.
  EXPECT_EQ(***outcome, std::vector<std::string>{(base / "dest" / "it's a folder").string()});
  EXPECT_EQ(contents(base / "dest" / "it's a folder" / "sub" / "f"), "deep");
  // Looks at the deepest file, so a mark on the top folder alone would not pass.
  const auto mark = quarantineMark(base / "dest" / "it's a folder" / "sub" / "f");
  if (mark || errno != ENOTSUP) {
    EXPECT_TRUE(mark);
  }
}

TEST_F(RemoteDownloadSSH, APreviewFetchesOnlyPlainFilesOfTheDescribedSize) {
  const auto small = (base / "remote" / "small.txt").string();
  // The file small.txt holds 5 bytes, so a limit of 5 just admits it and 4 does not. The tool is
  // 10 bytes as described and far below its limit, which leaves its execute permission as the
  // reason to refuse it.
  struct Case {
    RemoteItem item;
    int64_t limit;
    bool fetched;
  } cases[] = {
      {{small, false, 5}, 5, true},
      {{small, false, 5}, 4, false},                                     // over the limit
      {{small, false, 4}, 10, false},                                    // grew past its description
      {{(base / "remote" / "tool").string(), false, 10}, 100, false},    // executable
      {{(base / "remote" / "it's a folder").string(), true, 0}, 100, false},
  };
  for (const auto& c : cases) {
    // Each case starts with an empty destination, since a file left by an earlier one would itself
    // cause a refusal.
    fs::remove_all(base / "dest");
    fs::create_directories(base / "dest");
    // The flag asks for no mark, yet the check below expects one on a fetched preview.
    const auto local = preview({master_->socket, c.item, base / "dest", false}, c.limit);
    EXPECT_EQ(local.has_value(), c.fetched) << c.item.path << " " << c.item.bytes;
    if (local) {
      EXPECT_EQ(contents(*local), "small");
      const auto mark = quarantineMark(*local);
      if (mark || errno != ENOTSUP) {
        EXPECT_TRUE(mark) << "a preview is always marked";
      }
    }
  }
  // An existing local file is never overwritten.
  std::ofstream(base / "dest" / "small.txt") << "mine";
  // The first case fetched this same item with this limit, so the refusal comes from the file
  // already there.
  EXPECT_FALSE(preview({master_->socket, {small, false, 5}, base / "dest"}, 5));
  EXPECT_EQ(contents(base / "dest" / "small.txt"), "mine");
}

}  // namespace
}  // namespace orvane
