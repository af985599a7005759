#include "OrvaneApp/remote/RemoteUpload.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

struct RemoteUploadFiles : ::testing::Test {
  fs::path base;
  void SetUp() override {
    char pattern[] = "/tmp/orvane-upload-XXXXXX";
    base = ::mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(base); }
  std::string file(const std::string& relative, size_t bytes = 1) {
    fs::create_directories((base / relative).parent_path());
    std::ofstream(base / relative) << std::string(bytes, 'x');
    return (base / relative).string();
  }
};

TEST_F(RemoteUploadFiles, ValidationNamesTheFirstProblem) {
  const auto a = file("a/x");
  const auto b = file("b/x");
  const auto split = file("c/two\nlines");
  struct Case {
    std::string directory;
    std::vector<std::string> files;
    std::optional<std::string> destination;
    std::string workingDirectory;
    std::string message;
  } cases[] = {
      {"tmp", {a}, std::nullopt, "/", "The remote session reported an unusable temporary directory."},
      {"/" + std::string(1023, 'd'), {a}, std::nullopt, "/", "The remote session reported an unusable temporary directory."},
      {"/tmp", {a}, "", "/", "The remote destination is not a usable path."},
      {"/tmp", {a}, "logs\n", "/", "The remote destination is not a usable path."},
      {"/tmp", {a}, "logs", "home", "The remote destination is not a usable path."},
      {"/tmp", {(base / "missing").string()}, std::nullopt, "/", (base / "missing").string() + " does not exist."},
      {"/tmp", {"relative/x"}, std::nullopt, "/", "relative/x does not exist."},
      {"/tmp", {"/"}, std::nullopt, "/", "/ cannot be uploaded."},
      {"/tmp", {a, split}, std::nullopt, "/", split + " cannot be uploaded."},
      {"/tmp", {a, b}, std::nullopt, "/", "Two uploaded items are named x; upload them separately."},
      {"/tmp", {}, std::nullopt, "/", "Nothing to upload."},
  };
  for (const auto& c : cases) {
    auto upload = RemoteUpload::make("/s", c.directory, c.files, c.destination, c.workingDirectory);
    ASSERT_FALSE(upload) << c.message;
    EXPECT_EQ(upload.error().message, c.message);
  }
  // A relative destination is the remote script's business.
  EXPECT_TRUE(RemoteUpload::make("/s", "/tmp", {a}, "logs", "/home/me"));
}

TEST_F(RemoteUploadFiles, ALinkUploadsItsTargetUnderTheTargetsName) {
  file("real/folder/f");
  fs::create_symlink(base / "real" / "folder", base / "link");
  auto upload = RemoteUpload::make("/s", "/tmp", {(base / "link").string()});
  ASSERT_TRUE(upload);
  ASSERT_EQ(upload->items.size(), 1u);
  EXPECT_EQ(upload->items[0], (RemoteUpload::Item{(base / "real").string(), "folder"}));
  const std::vector<std::string> expected{"-c", "-f", "-", "--no-mac-metadata", "--no-xattrs", "--no-acls",
                                          "--no-fflags", "-C", (base / "real").string(), "./folder"};
  EXPECT_EQ(upload->tarArguments(), expected);
}

TEST_F(RemoteUploadFiles, TotalCountsOnlyRegularFiles) {
  file("tree/one", 10);
  file("tree/sub/two", 20);
  fs::create_directories(base / "tree" / "empty");
  fs::create_symlink(base / "tree" / "one", base / "tree" / "link");
  const auto single = file("single", 7);
  auto upload = RemoteUpload::make("/s", "/tmp", {(base / "tree").string(), single});
  ASSERT_TRUE(upload);
  EXPECT_EQ(upload->totalBytes(), 37);
}

TEST_F(RemoteUploadFiles, PathsComeFromTheLastLineOfTheAnswer) {
  const auto a = file("a");
  const auto b = file("b");
  auto drop = RemoteUpload::make("/tmp/drops", "/tmp/drops", {a, b});
  auto named = RemoteUpload::make("/s", "/tmp", {a}, "~");
  ASSERT_TRUE(drop && named);
  struct Case {
    const RemoteUpload* upload;
    std::string output;
    std::optional<std::vector<std::string>> paths;
  } cases[] = {
      {&*drop, "Welcome!\n\n/tmp/drops/drop.abc\n\n", std::vector<std::string>{"/tmp/drops/drop.abc/a", "/tmp/drops/drop.abc/b"}},
      {&*drop, "/etc\n", std::nullopt},
      {&*drop, "/tmp/dropsx/drop.1\n", std::nullopt},
      {&*drop, "", std::nullopt},
      {&*named, "/\n", std::vector<std::string>{"/a"}},
      {&*named, "/home/me\n", std::vector<std::string>{"/home/me/a"}},
      {&*named, "home\n", std::nullopt},
  };
  for (const auto& c : cases) {
    auto paths = c.upload->paths(c.output);
    if (!c.paths) {
      ASSERT_FALSE(paths) << c.output;
      EXPECT_EQ(paths.error().message, "The remote host did not report where the upload went.");
    } else {
      ASSERT_TRUE(paths) << c.output;
      EXPECT_EQ(*paths, *c.paths);
    }
  }
}

TEST(RemoteUploadPaste, QuotesEachPathAndEndsWithASpace) {
  EXPECT_EQ(RemoteUpload::pasteText({"/tmp/a b", "/tmp/it's"}), "'/tmp/a b' '/tmp/it'\\''s' ");
}

}  // namespace
}  // namespace orvane
