#include "OrvaneApp/remote/RemoteItem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "OrvaneApp/remote/RemoteSSH_test_util.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

TEST(RemoteItemAnswer, ParsesTheLastThreeLinesOnly) {
  const std::string describe = "The remote host did not describe the file.";
  const std::string cannot = "The remote file cannot be downloaded.";
  struct Case {
    std::string output;
    std::variant<RemoteItem, std::string> expected;
  } cases[] = {
      {"Welcome to the host\n\nf\n12\n/srv/a.txt\n\n\n", RemoteItem{"/srv/a.txt", false, 12}},
      {"d\n0\n/srv/logs\n", RemoteItem{"/srv/logs", true, 0}},
      {"f\n+5\n/srv/b", RemoteItem{"/srv/b", false, 5}},
      {"f\n-5\n/srv/b\n", describe},
      {"f\n5k\n/srv/b\n", describe},
      {"f\n99999999999999999999\n/srv/b\n", describe},
      {"x\n5\n/srv/b\n", describe},
      {"d\n0\n/\n", describe},
      {"f\n1\nrelative\n", describe},
      {"0\n/srv/b\n", describe},
      {"d\n0\n/srv/..\n", cannot},
      {"d\n0\n/srv/.\n", cannot},
      {"d\n0\n/srv/\n", cannot},
  };
  for (const auto& c : cases) {
    const auto item = RemoteItem::fromResolveOutput(c.output);
    if (const auto* message = std::get_if<std::string>(&c.expected)) {
      ASSERT_FALSE(item) << c.output;
      EXPECT_EQ(item.error().message, *message) << c.output;
    } else {
      ASSERT_TRUE(item) << c.output << item.error().message;
      EXPECT_EQ(*item, std::get<RemoteItem>(c.expected));
    }
  }
}

class RemoteItemResolve : public testing::SSHMasterTest {
 protected:
  std::expected<RemoteItem, RemoteTransferFailure> resolve(const std::string& path, bool exact) {
    auto answer = std::make_shared<std::optional<std::expected<RemoteItem, RemoteTransferFailure>>>();
    RemoteTransfer::run(master_->socket, RemoteItem::resolveCommand(path, base_.string(), exact), "/usr/bin/ssh",
                        std::chrono::seconds(15), [answer](int32_t status, std::string out, std::string err) {
                          if (status != 0) {
                            *answer = std::unexpected(
                                RemoteTransfer::sshFailure(status, err, "The remote host could not find the file"));
                          } else {
                            *answer = RemoteItem::fromResolveOutput(out);
                          }
                        });
    EXPECT_TRUE(testing::runMainUntil([&] { return answer->has_value(); }));
    return answer->value_or(std::unexpected(RemoteTransferFailure{"no answer"}));
  }
};

TEST_F(RemoteItemResolve, DescribesFilesFoldersAndScreenTextWithLineNumbers) {
  fs::create_directories(base_ / "src");
  std::ofstream(base_ / "src" / "main.cpp") << "int main() {}\n";
  fs::create_symlink("src/main.cpp", base_ / "link");
  const RemoteItem file{(base_ / "src" / "main.cpp").string(), false, 14};
  struct Case {
    std::string path;
    bool exact;
    std::variant<RemoteItem, std::string> expected;
  } cases[] = {
      {"src/main.cpp", true, file},
      {"src/main.cpp:12:4", false, file},
      {"src/main.cpp:12", false, file},
      {"src/main.cpp:12", true, "No such file or folder."},
      {"link", true, file},
      {"-rf", true, "No such file or folder."},
      {"src", true, RemoteItem{(base_ / "src").string(), true, 0}},
      {"/dev/null", true, "Not a regular file or folder."},
  };
  for (const auto& c : cases) {
    const auto item = resolve(c.path, c.exact);
    if (const auto* message = std::get_if<std::string>(&c.expected)) {
      ASSERT_FALSE(item) << c.path;
      EXPECT_EQ(item.error().message, *message) << c.path;
    } else {
      ASSERT_TRUE(item) << c.path << ": " << item.error().message;
      EXPECT_EQ(*item, std::get<RemoteItem>(c.expected)) << c.path;
    }
  }
}

// A name that ends in a newline must not come back as its sibling without
// one; names that cannot stand on one line, or are not UTF-8, are refused.
TEST_F(RemoteItemResolve, NamesComeBackByteForByteOrAreRefused) {
  const std::string cannot = "The remote file cannot be downloaded.";
  std::ofstream(base_ / "trail") << "wrong";
  std::ofstream(base_ / "trail\n") << "right!";
  std::ofstream(base_ / "in\nside") << "x";
  fs::create_directories(base_ / "dir\n");
  fs::create_directories(base_ / "sub\n");
  std::ofstream(base_ / "sub\n" / "a") << "x";
  fs::create_symlink("trail\n", base_ / "tolink");
  std::ofstream(base_ / "\xff\xfe.bin") << "abc";
  std::ofstream(base_ / "it's \"q\".bin") << "abc";
  struct Case {
    std::string path;
    std::variant<RemoteItem, std::string> expected;
  } cases[] = {
      {"trail\n", cannot},
      {"tolink", cannot},
      {"in\nside", cannot},
      {"dir\n", cannot},
      {"sub\n/a", cannot},
      {"trail", RemoteItem{(base_ / "trail").string(), false, 5}},
      {"\xff\xfe.bin", "The remote host did not describe the file."},
      {"it's \"q\".bin", RemoteItem{(base_ / "it's \"q\".bin").string(), false, 3}},
  };
  for (const auto& c : cases) {
    const auto item = resolve(c.path, true);
    if (const auto* message = std::get_if<std::string>(&c.expected)) {
      ASSERT_FALSE(item) << c.path << " resolved to " << item->path;
      EXPECT_EQ(item.error().message, *message) << c.path;
    } else {
      ASSERT_TRUE(item) << c.path << ": " << item.error().message;
      EXPECT_EQ(*item, std::get<RemoteItem>(c.expected)) << c.path;
    }
  }
}

TEST_F(RemoteItemResolve, FollowsAtMostFortyLinks) {
  std::ofstream(base_ / "end") << "x";
  for (int i = 0; i < 41; ++i) {
    fs::create_symlink(i == 40 ? "end" : "l" + std::to_string(i + 1), base_ / ("l" + std::to_string(i)));
  }
  const auto item = resolve("l1", true);  // forty hops reach the file
  ASSERT_TRUE(item) << item.error().message;
  EXPECT_EQ(item->path, (base_ / "end").string());
  // From l0 the fortieth hop stops on l40, a link to a file: the shell's
  // test follows it, so it still describes as a file at the link's path.
  const auto stopped = resolve("l0", true);
  ASSERT_TRUE(stopped) << stopped.error().message;
  EXPECT_EQ(stopped->path, (base_ / "l40").string());
}

}  // namespace
}  // namespace orvane
