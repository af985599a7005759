/*
 * Checks how filesWorkspaceRequests turns selected paths into launch requests, using real folders
 * in a temporary directory, since the function tests whether each path exists. No delegate or
 * launch queue takes part.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "OrvaneApp/app/AppDelegate.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

class FilesServiceRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/orvane-files-XXXXXX";
    root = mkdtemp(pattern);
    for (const char* name : {"a", "b", "c"}) fs::create_directory(root / name);
  }
  void TearDown() override { fs::remove_all(root); }

  // Reads the requests without checking for a failure, so pass only a selection that is expected
  // to succeed.
  std::vector<std::string> folders(
      const std::expected<std::vector<TerminalLaunchRequest>, TerminalLaunchFailure>& requests) {
    std::vector<std::string> out;
    for (const TerminalLaunchRequest& r : *requests) {
      EXPECT_TRUE(r.newWorkspace);
      EXPECT_FALSE(r.focus);
      out.push_back(r.directory.value_or("none"));
    }
    return out;
  }

  fs::path root;
};

TEST_F(FilesServiceRequests, OneNewWorkspacePerDistinctFolderInTheOrderGiven) {
  const std::string a = root / "a", b = root / "b", c = root / "c";
  // "b/../a/" comes down to "a", which is already listed, so the result keeps the first position
  // and spelling.
  EXPECT_EQ(folders(filesWorkspaceRequests({c, a, b})), (std::vector<std::string>{c, a, b}));
  // Two spellings of one folder open it once.
  EXPECT_EQ(folders(filesWorkspaceRequests({a, (root / "b/../a/").string(), b})),
            (std::vector<std::string>{a, b}));
}

TEST_F(FilesServiceRequests, NothingOrAMissingFolderRefusesTheWholeSelection) {
  const auto none = filesWorkspaceRequests({});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message, "Select a folder to open in Orvane.");
  EXPECT_EQ(none.error().code, -1700);
  const std::string missing = root / "gone";
  // The missing folder sits between two existing ones, so neither neighbour gets through on its
  // own.
  const auto refused = filesWorkspaceRequests({root / "a", missing, root / "b"});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Working directory does not exist or is not a directory: " + missing);
}

}  // namespace
}  // namespace orvane
