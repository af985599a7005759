#include "dock-tile-plugin/SingleInstance.h"

#include <gtest/gtest.h>

#include "dock-tile-plugin/PrivateSessionBus.h"

namespace orvane::docktile {
namespace {

TEST(SingleInstanceTest, OnlyOneConnectionHoldsTheHelpersName) {
  if (!PrivateSessionBus::available()) GTEST_SKIP() << "dbus-daemon is not installed";
  PrivateSessionBus bus;
  GDBusConnection* first = bus.connect();
  GDBusConnection* second = bus.connect();
  EXPECT_EQ(claimSingleInstance(first, kHelperBusName), true);
  EXPECT_EQ(claimSingleInstance(first, kHelperBusName), true);
  EXPECT_EQ(claimSingleInstance(second, kHelperBusName), false);
  // The name is not queued for, so the next helper gets it once the bus has
  // seen the first one go.
  g_dbus_connection_close_sync(first, nullptr, nullptr);
  EXPECT_TRUE(
      PrivateSessionBus::runUntil([&] { return claimSingleInstance(second, kHelperBusName) == true; }));

  auto refused = claimSingleInstance(second, "not a bus name");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("The bus name not a bus name could not be requested"), std::string::npos)
      << refused.error();
  g_object_unref(first);
  g_object_unref(second);
}

}  // namespace
}  // namespace orvane::docktile
