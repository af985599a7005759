// Which configuration file a host opens, and the one made when none is there.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/failing_allocator.h"
#include "engine/configuration/load/files_test_util.h"
#include "engine/plinket.h"

namespace plinket::config {
namespace {

// A private folder and environment for each case, so the user's own files play no part. The folder
// must be declared first, as the members after it are initialised from its paths.
struct OpenPath {
  TestFolder folder;
  TestProcess process{{"HOME=" + folder.path("home"), "XDG_DATA_HOME=" + folder.path("data"),
                       "XDG_CONFIG_HOME=" + folder.path("config")}};
  std::string support = folder.path("data/dev.orvane.plinket/");
  std::string xdg = folder.path("config/plinket/");

  // Swaps in a counting allocator to check that a result holds its length plus one byte and that
  // freeing it leaves none. The string has to be freed before the old allocator returns.
  std::string open() {
    FailingAllocator counting;
    Allocator saved = global_state().allocator;
    global_state().allocator = counting.allocator();
    plinket_string_s path = plinket_config_open_path();
    std::string text = path.ptr ? std::string(path.ptr, path.len) : "<null>";
    EXPECT_TRUE(path.ptr == nullptr || (path.sentinel && path.ptr[path.len] == '\0'));
    EXPECT_EQ(counting.live_bytes, path.ptr ? path.len + 1 : 0);
    plinket_string_free(path);
    EXPECT_EQ(counting.live_bytes, 0u);
    global_state().allocator = saved;
    return text;
  }
};

TEST(ConfigOpenPath, Choice) {
  {
    // The preferred file is empty, so the second one wins by having content.
    OpenPath t;
    t.folder.write("data/dev.orvane.plinket/config.plinket", "");
    t.folder.write("data/dev.orvane.plinket/config", "font-size = 12\n");
    EXPECT_EQ(t.open(), t.support + "config");
  }
  {
    // With nothing but empty files, the earlier candidate wins.
    OpenPath t;
    t.folder.write("data/dev.orvane.plinket/config", "");
    t.folder.write("config/plinket/config.plinket", "");
    EXPECT_EQ(t.open(), t.support + "config");
  }
  {
    // One byte is enough, even in the last candidate.
    OpenPath t;
    t.folder.write("config/plinket/config", "x");
    EXPECT_EQ(t.open(), t.xdg + "config");
  }
}

TEST(ConfigOpenPath, CreatesTheFirst) {
  OpenPath t;
  // Removes the parent folders too, so that opening has to create them.
  std::filesystem::remove_all(t.folder.path("data"));
  EXPECT_EQ(t.open(), t.support + "config.plinket");
  EXPECT_TRUE(std::filesystem::is_regular_file(t.support + "config.plinket"));
  EXPECT_EQ(std::filesystem::file_size(t.support + "config.plinket"), 0u);
  // The second call finds the empty file and returns it again.
  EXPECT_EQ(t.open(), t.support + "config.plinket");
}

}  // namespace
}  // namespace plinket::config
