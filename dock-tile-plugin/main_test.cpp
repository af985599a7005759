// The helper program as a login session runs it: installed in an install
// tree, on a session bus of its own, with its own config and data homes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "dock-tile-plugin/DistributedNotification.h"
#include "dock-tile-plugin/IconThemeTile.h"
#include "dock-tile-plugin/PrivateSessionBus.h"
#include "dock-tile-plugin/TestArtwork.h"
#include "dock_tile_test_paths.h"

namespace orvane::docktile {
namespace {

// The test process plays the application: it owns the application's bus name itself and starts the
// helper as a child. The field helper is above zero only while a child is left to kill and reap.
class HelperProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns before the bus exists, and gtest still calls TearDown, which is why
    // TearDown checks the helper and the connection first.
    if (!PrivateSessionBus::available()) GTEST_SKIP() << "dbus-daemon is not installed";
    bus.emplace();
    application = bus->connect();
    ASSERT_TRUE(PrivateSessionBus::ownName(application, "dev.orvane.Orvane"));
    std::filesystem::create_directories(tree.executable().parent_path());
    std::filesystem::copy_file(ORVANE_DOCK_TILE_HELPER, tree.executable());
    // The choice is on disk before any helper starts, so the first icon must come from this file
    // and not from a notification.
    home.write(".config/orvane/dev.orvane.Orvane.json", R"({"appIcon": {"string": "colour-dark"}})");
  }
  void TearDown() override {
    if (helper > 0) {
      ::kill(helper, SIGKILL);
      ::waitpid(helper, nullptr, 0);
    }
    if (application) g_object_unref(application);
    bus.reset();
  }

  // The helper with a session of the test's; returns its process.
  GPid start() {
    std::vector<std::string> variables{"DBUS_SESSION_BUS_ADDRESS=" + bus->address(),
                                       "HOME=" + home.path().string()};
    // The child gets only the variables listed here, so the sanitizer's options have to be carried
    // over by hand.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
      variables.push_back(std::string("ASAN_OPTIONS=") + asan);
    // The pointers are collected only once the list of strings is complete, because a further
    // push_back could move the strings and leave the pointers dangling.
    std::vector<char*> environment;
    for (auto& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string program = tree.executable().string();
    char* argv[] = {program.data(), nullptr};
    GPid pid = 0;
    // Without G_SPAWN_DO_NOT_REAP_CHILD, GLib would keep the child from being ours to wait for,
    // and exitStatus could not read its status.
    EXPECT_TRUE(g_spawn_async(nullptr, argv, environment.data(), G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                              &pid, nullptr));
    return pid;
  }

  static int exitStatus(GPid pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A death by signal gives 128 plus its number, as in a shell: SIGKILL (9) reads as 137, so a
    // crash cannot pass for exit code 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  bool iconShows(AppIcon icon) {
    IconThemeTile tile(home.path() / ".local/share", "dev.orvane.Orvane");
    return PrivateSessionBus::runUntil([&] {
      // An icon that cannot be loaded yet counts as not shown. Once it loads, the centre pixel of
      // the 512-pixel image tells which artwork it is.
      auto written = Image::loadPng(tile.iconPath(512));
      return written && written->pixel(256, 256) == testColour(icon);
    });
  }

  std::optional<PrivateSessionBus> bus;
  GDBusConnection* application = nullptr;
  TestInstallTree tree;
  TemporaryFolder home;
  GPid helper = 0;
};

TEST_F(HelperProgramTest, ShowsTheChoiceFollowsChangesAndRunsOnce) {
  helper = start();
  ASSERT_TRUE(iconShows(AppIcon::colourDark));

  EXPECT_EQ(exitStatus(start()), 0);  // a second helper leaves at once

  g_dbus_connection_emit_signal(
      application, nullptr, kNotificationObjectPath, kNotificationInterface, kNotificationSignal,
      g_variant_new("(sv)", "dev.orvane.Orvane.appIconDidChange", g_variant_new_string("braille")), nullptr);
  ASSERT_TRUE(iconShows(AppIcon::braille));

  ::kill(helper, SIGTERM);
  // Exit code 0 shows that the helper handles SIGTERM; dying of the signal would give 128 + 15 =
  // 143.
  EXPECT_EQ(exitStatus(helper), 0);
  // The process has been reaped and its number may be used again, so TearDown must not signal it.
  helper = 0;
}

}  // namespace
}  // namespace orvane::docktile
