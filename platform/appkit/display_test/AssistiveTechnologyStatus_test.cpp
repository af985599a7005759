// The status watcher against the desktop's own accessibility bus launcher,
// on the test's private session bus: it follows both status properties as
// clients set them.
#include "platform/appkit/AssistiveTechnologyStatus.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/appkit/display_test/display_test_util.h"

namespace orvane::platform {
namespace {

// Whoever starts the launcher in this binary, it keeps its settings in
// memory: a test that sets the status leaves the user's settings alone.
class LauncherSettingsInMemory : public ::testing::Environment {
 public:
  void SetUp() override {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) return;
    GVariantBuilder environment;
    g_variant_builder_init(&environment, G_VARIANT_TYPE("a{ss}"));
    g_variant_builder_add(&environment, "{ss}", "GSETTINGS_BACKEND", "memory");
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "UpdateActivationEnvironment",
        g_variant_new("(a{ss})", &environment), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply != nullptr) g_variant_unref(reply);
    g_object_unref(bus);
  }
};
const auto* const kLauncherSettings = ::testing::AddGlobalTestEnvironment(new LauncherSettingsInMemory);

TEST(AssistiveTechnologyStatus, EitherPropertyMeansSomeoneListensAndEachChangeIsToldOnce) {
  AssistiveTechnologyStatus& status = AssistiveTechnologyStatus::shared();
  ASSERT_TRUE(displayTestSetAssistiveStatus("IsEnabled", false)) << "needs at-spi2-core's bus launcher";
  ASSERT_TRUE(displayTestSetAssistiveStatus("ScreenReaderEnabled", false));
  // The launcher may have been running before: wait until both reads are in.
  ASSERT_TRUE(displayTestRunUntil([&] { return !status.listening(); }));
  std::vector<bool> told;
  const int handle = status.observe([&](bool listening) { told.push_back(listening); });

  struct Step {
    const char* property;
    bool value;
    bool listening;
  };
  // Each step's signal comes before the next one's, so waiting for a step
  // that changes the status also takes in the ones before it. The launcher
  // turns "IsEnabled" on with a screen reader, and leaves it on.
  const Step steps[] = {
      {"IsEnabled", true, true},           {"ScreenReaderEnabled", true, true},
      {"IsEnabled", false, true},          {"ScreenReaderEnabled", false, false},
      {"ScreenReaderEnabled", true, true}, {"ScreenReaderEnabled", false, true},
      {"IsEnabled", false, false},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(displayTestSetAssistiveStatus(step.property, step.value));
    EXPECT_TRUE(displayTestRunUntil([&] { return status.listening() == step.listening; }))
        << step.property << " " << step.value;
  }
  EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));

  status.unobserve(handle);
  ASSERT_TRUE(displayTestSetAssistiveStatus("IsEnabled", true));
  EXPECT_TRUE(displayTestRunUntil([&] { return status.listening(); }));
  EXPECT_EQ(told.size(), 4u);
  ASSERT_TRUE(displayTestSetAssistiveStatus("IsEnabled", false));
  EXPECT_TRUE(displayTestRunUntil([&] { return !status.listening(); }));
}

}  // namespace
}  // namespace orvane::platform
