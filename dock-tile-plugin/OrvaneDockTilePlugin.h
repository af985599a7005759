// The helper's controller: fills the application's tile with the icon chosen
// in the application's settings and follows the application's announcement
// of a new choice.
//
// The choice is read once from the application's user defaults ("appIcon")
// when a tile is handed in; afterwards each change signal's object names the
// icon. All work happens on the main thread (the GLib default main context):
// a tile handed in from another thread is taken there later, and the
// scheduled call and the signal handler hold the plug-in weakly, so neither
// runs after it is gone.
#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <memory>

#include "dock-tile-plugin/DockTile.h"
#include "dock-tile-plugin/PluginBundle.h"

namespace orvane::docktile {

class OrvaneDockTilePlugin {
 public:
  // The bus is the session bus the application posts on; the config home
  // holds the application's defaults.
  OrvaneDockTilePlugin(PluginBundle artwork, GDBusConnection* bus, std::filesystem::path configHome);
  ~OrvaneDockTilePlugin();
  OrvaneDockTilePlugin(const OrvaneDockTilePlugin&) = delete;
  OrvaneDockTilePlugin& operator=(const OrvaneDockTilePlugin&) = delete;

  // Installs the tile's content and the change observer, or with no tile
  // drops both. Never more than one observer is registered.
  void setDockTile(std::shared_ptr<DockTile> tile);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace orvane::docktile
