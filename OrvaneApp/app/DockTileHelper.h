// The Dock-tile helper, seen from the application. It is started at login,
// but not before the first login after an install, nor again once it has
// ended: so whenever the application announces the icon and the helper's
// bus name has no owner, it starts the helper of its own install tree,
// detached, and tells it the choice again once it is on the bus.
#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <functional>

namespace orvane {

class DockTileHelper {
 public:
  // The helper's own bus name; it runs only while it holds it.
  static constexpr const char* kBusName = "dev.orvane.Orvane.DockTile";

  // The helper of the install tree at `bundle`: only ever that program,
  // found from where the running executable is, never from a search path
  // or the environment.
  explicit DockTileHelper(const std::filesystem::path& bundle);
  ~DockTileHelper();
  DockTileHelper(const DockTileHelper&) = delete;
  DockTileHelper& operator=(const DockTileHelper&) = delete;

  // Starts the helper when no one owns its name on `bus`; `announce` runs
  // once a helper this started is on the bus. A later call's `announce`
  // replaces an earlier one still waiting.
  void ensureRunning(GDBusConnection* bus, std::function<void()> announce);

 private:
  static void ownerAnswered(GObject* source, GAsyncResult* result, gpointer self);
  void start(GDBusConnection* bus);
  void stopWatching();

  std::filesystem::path program_;
  GCancellable* cancellable_ = g_cancellable_new();
  guint watch_ = 0;
  std::function<void()> announce_;
};

}  // namespace orvane
