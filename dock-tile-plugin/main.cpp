// orvane-dock-tile: started at login, keeps the application's icon in the
// user's icon theme showing the icon chosen in its settings, also while the
// application is not running. One instance a session.
#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "dock-tile-plugin/IconThemeTile.h"
#include "dock-tile-plugin/OrvaneDockTilePlugin.h"
#include "dock-tile-plugin/SingleInstance.h"
#include "dock-tile-plugin/XdgFolders.h"

using namespace orvane::docktile;

namespace {

// Returns the exit status, so that main can report and leave in one statement.
int fail(const std::string& sentence) {
  std::fprintf(stderr, "orvane-dock-tile: %s\n", sentence.c_str());
  return 1;
}

gboolean quit(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  // Keeps the handler installed, so a repeated signal comes here again and does not end the
  // process by its default action.
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main() {
  std::error_code error;
  // The link names the running binary however it was started, and PluginBundle finds the install
  // root from that path.
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return fail("The helper cannot tell where it is installed: " + error.message() + ".");
  auto config = configHome(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  auto data = dataHome(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!config || !data)
    return fail("The home folder is not known, so the chosen icon cannot be read or shown.");

  GError* busError = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &busError);
  if (!bus) {
    std::string message = busError->message;
    g_error_free(busError);
    return fail("The session bus cannot be reached: " + message + ".");
  }
  auto claimed = claimSingleInstance(bus, kHelperBusName);
  if (!claimed) {
    g_object_unref(bus);
    return fail(claimed.error());
  }
  // Another helper already running is no failure, so this one leaves quietly with status 0.
  if (!*claimed) {
    g_object_unref(bus);
    return 0;
  }

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // GLib calls quit from the main loop and not inside the signal handler, so it may use ordinary
  // functions.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal, quit, loop);
  {
    // The inner block destroys the plugin once the loop ends, while the bus connection is still
    // held.
    OrvaneDockTilePlugin plugin(PluginBundle{executable}, bus, *config);
    plugin.setDockTile(std::make_shared<IconThemeTile>(*data, std::string(kApplicationIdentifier)));
    g_main_loop_run(loop);
  }
  // Runs what is still ready after the plugin is gone, without waiting for more.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  // Released only after the draining above, since a signal handled there still uses the loop.
  g_main_loop_unref(loop);
  g_object_unref(bus);
  return 0;
}
