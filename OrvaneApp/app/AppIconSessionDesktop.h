// Applying an icon on a Linux desktop. The user's icon theme entry that
// docks and launchers show is kept by the Dock-tile helper, also while the
// application is not running, so the application announces the choice, and
// starts the helper when it is not running: the notification travels as the
// helper's "Posted" session-bus signal, sent under the application's bus
// name. The install tree carries no custom icon of its own.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "OrvaneApp/app/AppIconWindowIcon.h"
#include "OrvaneApp/app/DockTileHelper.h"
#include "OrvaneApp/ui/AppIcon.h"

namespace orvane {

class AppIconSessionDesktop final : public AppIconDesktop {
 public:
  static constexpr const char* kObjectPath = "/dev/orvane/DistributedNotificationCenter";
  static constexpr const char* kInterface = "dev.orvane.DistributedNotificationCenter";
  static constexpr const char* kSignal = "Posted";

  // The install tree holding the running executable.
  static std::filesystem::path mainBundle();

  // The tree's Info dictionary's identifier when it holds bin/orvane.
  std::optional<std::string> bundleIdentifier(const std::filesystem::path& bundle) override;
  // Nothing without a session bus. Starts the helper when it is not on it.
  void post(const std::string& name, const std::string& object) override;
  // Only the running tree, whose windows are this process's.
  bool carriesCustomIcon(const std::filesystem::path& bundle) override;
  bool hasCustomIcon(const std::filesystem::path&) override { return windows_.showsCustom(); }
  bool setCustomIcon(const AppIconImage& image, const std::filesystem::path& bundle) override;
  bool removeCustomIcon(const std::filesystem::path&) override;

 private:
  void emit(GDBusConnection* bus, const std::string& name, const std::string& object);

  AppIconWindowIcon windows_{AppIconWindowIcon::userFolder()};
  DockTileHelper helper_{mainBundle()};
};

}  // namespace orvane
