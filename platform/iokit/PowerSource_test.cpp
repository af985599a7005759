// The layer against real GLib and a real bus: the test's session bus is
// made the system bus too, and stand-ins for power-profiles-daemon and
// UPower (which this machine does not run) own their names on it.
#include "platform/iokit/PowerSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "platform/iokit/PowerTestService.h"

namespace orvane::platform {
namespace {

class PowerSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (session == nullptr) GTEST_SKIP() << "needs a session bus";
    // Before anything asks for the system bus, which is then this one.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", session, 1);
  }
};

TEST_F(PowerSourceTest, FollowsThePowerSaverProfileAndTheBatteryAsTheServicesChange) {
  PowerService profiles = powerProfilesService("balanced");
  PowerService upower("org.freedesktop.UPower", "/org/freedesktop/UPower", "org.freedesktop.UPower", "OnBattery",
                      g_variant_new_boolean(FALSE));
  ASSERT_TRUE(profiles.start());
  ASSERT_TRUE(upower.start());

  int changes = 0;
  auto token = PowerSource::observe([&] { ++changes; });
  // The answer of this test's UPower: an earlier test's may still be the
  // one read.
  ASSERT_TRUE(sessionBusTestRunUntil([] { return PowerSource::onBattery() == false; })) << "UPower was never read";
  EXPECT_FALSE(PowerSource::lowPowerMode());

  int before = changes;
  profiles.set(g_variant_new_string("power-saver"));
  EXPECT_TRUE(sessionBusTestRunUntil([] { return PowerSource::lowPowerMode(); })) << "the power-saver profile did not arrive";
  EXPECT_GT(changes, before);

  before = changes;
  upower.set(g_variant_new_boolean(TRUE));
  EXPECT_TRUE(sessionBusTestRunUntil([&] { return PowerSource::onBattery() == true && changes > before; }));

  profiles.set(g_variant_new_string("performance"));
  EXPECT_TRUE(sessionBusTestRunUntil([] { return !PowerSource::lowPowerMode(); }));
}

TEST_F(PowerSourceTest, RunsHotOnlyWhileThePowerProfilesAreHeldBackForTheHeat) {
  PowerService profiles = powerProfilesService("performance", "high-operating-temperature");
  ASSERT_TRUE(profiles.start());
  int changes = 0;
  auto token = PowerSource::observe([&] { ++changes; });
  EXPECT_TRUE(sessionBusTestRunUntil([] { return PowerSource::runningHot(); })) << "the heat was never read";

  // A lap sensor holds performance back too, for another reason.
  for (const char* reason : {"lap-detected", "", "high-operating-temperature"}) {
    const int before = changes;
    profiles.set("PerformanceDegraded", g_variant_new_string(reason));
    const bool hot = std::string_view(reason) == "high-operating-temperature";
    EXPECT_TRUE(sessionBusTestRunUntil([&] { return PowerSource::runningHot() == hot && changes > before; }))
        << "'" << reason << "'";
  }
}

TEST_F(PowerSourceTest, FollowsTheChargeOfTheSystemsBatteriesAsUPowerReportsIt) {
  PowerService battery("org.freedesktop.UPower", "/org/freedesktop/UPower/devices/DisplayDevice",
                       "org.freedesktop.UPower.Device",
                       {{"Type", g_variant_new_uint32(2)},
                        {"IsPresent", g_variant_new_boolean(TRUE)},
                        {"Percentage", g_variant_new_double(80)}});
  ASSERT_TRUE(battery.start());
  int changes = 0;
  auto token = PowerSource::observe([&] { ++changes; });
  ASSERT_TRUE(sessionBusTestRunUntil([] { return PowerSource::batteryLevel() == 0.8; })) << "the charge was never read";

  int before = changes;
  battery.set("Percentage", g_variant_new_double(35.5));
  EXPECT_TRUE(sessionBusTestRunUntil([&] { return PowerSource::batteryLevel() == 0.355 && changes > before; }));
  // A display device without a battery, as a desktop computer's.
  battery.set("IsPresent", g_variant_new_boolean(FALSE));
  EXPECT_TRUE(sessionBusTestRunUntil([] { return !PowerSource::batteryLevel(); }));
}

TEST_F(PowerSourceTest, ADroppedObserverHearsNothingMore) {
  int heard = 0;
  auto token = PowerSource::observe([&] { ++heard; });
  token.reset();
  PowerService upower("org.freedesktop.UPower", "/org/freedesktop/UPower", "org.freedesktop.UPower", "OnBattery",
                      g_variant_new_boolean(TRUE));
  ASSERT_TRUE(upower.start());
  int kept = 0;
  auto other = PowerSource::observe([&] { ++kept; });
  upower.set(g_variant_new_boolean(FALSE));
  EXPECT_TRUE(sessionBusTestRunUntil([&] { return kept > 0; }));
  EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace orvane::platform
