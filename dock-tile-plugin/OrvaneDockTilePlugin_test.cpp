/*
 * Runs the controller against a private session bus with three connections: one for the helper,
 * one owning the application's name and one for an impostor. A recording tile keeps one pixel per
 * picture, so tests compare exact lists of colours, which exposes extra, missing and reordered
 * icons. Signals travel asynchronously, so a test either posts a valid icon last and waits for it,
 * or makes a round trip and drains the main loop before expecting that nothing happened.
 */
#include "dock-tile-plugin/OrvaneDockTilePlugin.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "dock-tile-plugin/AppIcon.h"
#include "dock-tile-plugin/DistributedNotification.h"
#include "dock-tile-plugin/PrivateSessionBus.h"
#include "dock-tile-plugin/TestArtwork.h"

namespace orvane::docktile {
namespace {

// Remembers the centre pixel of every picture it is shown.
class RecordingTile final : public DockTile {
 public:
  std::expected<void, std::string> show(const Image& picture) override {
    shown.push_back(picture.pixel(picture.width() / 2, picture.height() / 2));
    return {};
  }
  std::vector<std::uint32_t> shown;
};

std::vector<std::uint32_t> colours(std::initializer_list<AppIcon> icons) {
  std::vector<std::uint32_t> result;
  for (AppIcon icon : icons) result.push_back(testColour(icon));
  return result;
}

// The returned variant is floating and takes over a floating object passed in; emitting the signal
// consumes it, so callers release nothing.
GVariant* changeBody(GVariant* object) {
  return g_variant_new("(sv)", "dev.orvane.Orvane.appIconDidChange", object);
}

class OrvaneDockTilePluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivateSessionBus::available()) GTEST_SKIP() << "dbus-daemon is not installed";
    bus.emplace();
    helperBus = bus->connect();
    application = bus->connect();
    impostor = bus->connect();
    ASSERT_TRUE(helperBus && application && impostor);
    ASSERT_TRUE(PrivateSessionBus::ownName(application, "dev.orvane.Orvane"));
    plugin = makePlugin(tree);
  }
  void TearDown() override {
    // The plug-in goes first, since it uses the helper's connection, and draining lets its
    // cancelled calls finish and free their data while the connections exist.
    plugin.reset();
    PrivateSessionBus::drain();
    for (GDBusConnection* connection : {helperBus, application, impostor}) {
      // A skipped or failed SetUp still leads here, with some connections never made.
      if (connection) g_object_unref(connection);
    }
    bus.reset();
  }

  std::unique_ptr<OrvaneDockTilePlugin> makePlugin(const TestInstallTree& install) {
    return std::make_unique<OrvaneDockTilePlugin>(PluginBundle{install.executable()}, helperBus,
                                                  config.path());
  }

  // The value goes into the JSON unescaped, so it must hold no quotes or backslashes; colour-dark
  // gives {"appIcon": {"string": "colour-dark"}}.
  void storeChoice(std::string_view rawValue) {
    config.write("orvane/dev.orvane.Orvane.json",
                 std::string(R"({"appIcon": {"string": ")") + std::string(rawValue) + "\"}}");
  }

  // Hands the tile in and waits until the bus has its subscription.
  void handIn(const std::shared_ptr<DockTile>& tile) {
    plugin->setDockTile(tile);
    PrivateSessionBus::roundTrip(helperBus);
  }

  // Sends a signal as the connection and returns once the bus has passed it on.
  void send(GDBusConnection* from, GVariant* body, const char* destination = nullptr,
            const char* path = kNotificationObjectPath) {
    g_dbus_connection_emit_signal(from, destination, path, kNotificationInterface, kNotificationSignal, body,
                                  nullptr);
    // Messages from one connection keep their order, so the answer to this round trip means the
    // bus has already handled the signal.
    PrivateSessionBus::roundTrip(from);
  }

  void post(GDBusConnection* from, const char* rawValue) {
    send(from, changeBody(g_variant_new_string(rawValue)));
  }

  // The application announces an icon and the test waits until the tile has it:
  // everything sent before has been handled then too.
  void postAndWait(const RecordingTile& tile, AppIcon icon) {
    auto before = tile.shown.size();
    post(application, std::string(appIconRawValue(icon)).c_str());
    ASSERT_TRUE(PrivateSessionBus::runUntil([&] { return tile.shown.size() > before; }));
  }

  std::optional<PrivateSessionBus> bus;
  GDBusConnection* helperBus = nullptr;
  GDBusConnection* application = nullptr;
  GDBusConnection* impostor = nullptr;
  TestInstallTree tree;
  TemporaryFolder config;
  std::unique_ptr<OrvaneDockTilePlugin> plugin;
};

TEST_F(OrvaneDockTilePluginTest, ShowsTheStoredChoiceOrTheFirstIcon) {
  struct Case {
    const char* stored;  // nullptr: no defaults file
    AppIcon icon;
  };
  for (const Case& c : {Case{nullptr, AppIcon::oneBit}, Case{"colour-dark", AppIcon::colourDark},
                        Case{"no-such-icon", AppIcon::oneBit}}) {
    std::filesystem::remove(config.path() / "orvane/dev.orvane.Orvane.json");
    if (c.stored) storeChoice(c.stored);
    auto tile = std::make_shared<RecordingTile>();
    // On the main thread the hand-over is synchronous, so the tile is filled on return and no
    // waiting is needed.
    plugin->setDockTile(tile);
    EXPECT_EQ(tile->shown, colours({c.icon})) << (c.stored ? c.stored : "no file");
  }
}

TEST_F(OrvaneDockTilePluginTest, FollowsTheApplicationsAnnouncementWithoutReadingDefaults) {
  storeChoice("colour-light");
  auto tile = std::make_shared<RecordingTile>();
  handIn(tile);
  // Changed on disk after the hand-over: reading the defaults again on a signal would record
  // green-screen, which the expected list leaves out.
  storeChoice("green-screen");
  postAndWait(*tile, AppIcon::braille);
  postAndWait(*tile, AppIcon::pixel);
  EXPECT_EQ(tile->shown, colours({AppIcon::colourLight, AppIcon::braille, AppIcon::pixel}));
}

TEST_F(OrvaneDockTilePluginTest, IgnoresAnnouncementsThatNameNoIcon) {
  auto tile = std::make_shared<RecordingTile>();
  handIn(tile);
  // Each signal fails on one point: wrong case, empty text, a number, a plain string instead of a
  // variant, another name, another path. All come from one connection before the valid one, so an
  // accepted one would appear ahead of green-screen.
  post(application, "Braille");
  post(application, "");
  send(application, changeBody(g_variant_new_int32(5)));
  send(application, g_variant_new("(ss)", "dev.orvane.Orvane.appIconDidChange", "braille"));
  send(application,
       g_variant_new("(sv)", "dev.orvane.Orvane.otherDidChange", g_variant_new_string("braille")));
  send(application, changeBody(g_variant_new_string("braille")), nullptr, "/elsewhere");
  postAndWait(*tile, AppIcon::greenScreen);
  EXPECT_EQ(tile->shown, colours({AppIcon::oneBit, AppIcon::greenScreen}));
}

TEST_F(OrvaneDockTilePluginTest, AcceptsAnnouncementsOnlyFromTheApplicationsBusName) {
  auto tile = std::make_shared<RecordingTile>();
  handIn(tile);
  post(impostor, "braille");
  // Sent straight to the helper, which a subscription's match rule does not stop.
  send(impostor, changeBody(g_variant_new_string("colour-dark")),
       g_dbus_connection_get_unique_name(helperBus));
  postAndWait(*tile, AppIcon::pixel);
  EXPECT_EQ(tile->shown, colours({AppIcon::oneBit, AppIcon::pixel}));

  // Once the application has gone, whoever takes its name is the sender that counts.
  g_dbus_connection_close_sync(application, nullptr, nullptr);
  // The bus may free the name a moment after the connection closes, so taking it is retried until
  // it succeeds.
  ASSERT_TRUE(
      PrivateSessionBus::runUntil([&] { return PrivateSessionBus::ownName(impostor, "dev.orvane.Orvane"); }));
  auto before = tile->shown.size();
  post(impostor, "braille");
  ASSERT_TRUE(PrivateSessionBus::runUntil([&] { return tile->shown.size() > before; }));
  EXPECT_EQ(tile->shown.back(), testColour(AppIcon::braille));
}

TEST_F(OrvaneDockTilePluginTest, KeepsOneObserverAcrossTiles) {
  auto first = std::make_shared<RecordingTile>();
  auto second = std::make_shared<RecordingTile>();
  handIn(first);
  handIn(second);
  // Two live observers would both draw into the current tile, so the second list would hold
  // braille twice.
  postAndWait(*second, AppIcon::braille);
  postAndWait(*second, AppIcon::colourDark);
  EXPECT_EQ(first->shown, colours({AppIcon::oneBit}));
  EXPECT_EQ(second->shown, colours({AppIcon::oneBit, AppIcon::braille, AppIcon::colourDark}));
}

TEST_F(OrvaneDockTilePluginTest, NoTileDropsTheTileAndTheObserver) {
  auto tile = std::make_shared<RecordingTile>();
  handIn(tile);
  handIn(nullptr);
  // Only the test's own pointer is left, so the plug-in has let go of the tile.
  EXPECT_EQ(tile.use_count(), 1);
  post(application, "braille");
  // The bus passed the signal on before this round trip began, so the reply arrives after it, and
  // draining gives a leftover handler its chance to run.
  PrivateSessionBus::roundTrip(helperBus);
  PrivateSessionBus::drain();
  EXPECT_EQ(tile->shown, colours({AppIcon::oneBit}));
}

TEST_F(OrvaneDockTilePluginTest, TakesATileFromAnotherThreadOnTheMainThread) {
  auto tile = std::make_shared<RecordingTile>();
  std::thread([&] { plugin->setDockTile(tile); }).join();
  // The other thread only queued the call; nothing shows until the test runs the main loop.
  EXPECT_TRUE(tile->shown.empty());
  ASSERT_TRUE(PrivateSessionBus::runUntil([&] { return !tile->shown.empty(); }));
  EXPECT_EQ(tile->shown, colours({AppIcon::oneBit}));
}

TEST_F(OrvaneDockTilePluginTest, SkipsTheHandOverWhenThePluginIsGone) {
  auto tile = std::make_shared<RecordingTile>();
  std::thread([&] { plugin->setDockTile(tile); }).join();
  plugin.reset();
  // The queued call still runs, finds its weak pointer expired, and gives up its hold on the tile.
  PrivateSessionBus::drain();
  EXPECT_TRUE(tile->shown.empty());
  EXPECT_EQ(tile.use_count(), 1);
}

TEST_F(OrvaneDockTilePluginTest, DestroyedWhileTheSenderIsCheckedShowsNothing) {
  auto tile = std::make_shared<RecordingTile>();
  handIn(tile);
  // A second subscription to the same signal, made later, is called after the
  // helper's: once it has run, the helper is waiting for the bus's answer.
  int seen = 0;
  guint probe = g_dbus_connection_signal_subscribe(
      helperBus, nullptr, kNotificationInterface, kNotificationSignal, kNotificationObjectPath,
      "dev.orvane.Orvane.appIconDidChange", G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*, gpointer seen) {
        ++*static_cast<int*>(seen);
      },
      &seen, nullptr);
  post(application, "braille");
  ASSERT_TRUE(PrivateSessionBus::runUntil([&] { return seen == 1; }));
  // Destroying the plug-in now cancels the owner query in flight; the round trip below lets an
  // answer arrive before the check.
  plugin.reset();
  // The probe writes to a local variable, so it must be gone before this test returns.
  g_dbus_connection_signal_unsubscribe(helperBus, probe);
  PrivateSessionBus::roundTrip(helperBus);
  PrivateSessionBus::drain();
  EXPECT_EQ(tile->shown, colours({AppIcon::oneBit}));
}

TEST_F(OrvaneDockTilePluginTest, DrawsAndRegistersNothingOutsideAnApplication) {
  // With no application identifier to be found, the hand-over stops before subscribing and
  // drawing.
  TestInstallTree stray(false);
  plugin = makePlugin(stray);
  auto tile = std::make_shared<RecordingTile>();
  handIn(tile);
  post(application, "braille");
  PrivateSessionBus::roundTrip(helperBus);
  PrivateSessionBus::drain();
  EXPECT_TRUE(tile->shown.empty());
}

TEST_F(OrvaneDockTilePluginTest, KeepsTheTilesContentWithoutArtwork) {
  std::filesystem::remove(tree.artworkFolder() / "AppIcons/braille.png");
  auto tile = std::make_shared<RecordingTile>();
  handIn(tile);
  // With its picture file gone, braille yields nothing to draw and leaves the first icon;
  // colour-light afterwards shows that the observer still works.
  post(application, "braille");
  postAndWait(*tile, AppIcon::colourLight);
  EXPECT_EQ(tile->shown, colours({AppIcon::oneBit, AppIcon::colourLight}));
}

}  // namespace
}  // namespace orvane::docktile
