#include "OrvaneApp/app/DockTileHelper.h"

#include <unistd.h>

#include <cstdio>
#include <system_error>

namespace orvane {

DockTileHelper::DockTileHelper(const std::filesystem::path& bundle)
    : program_(bundle.empty() ? std::filesystem::path() : bundle / "libexec" / "orvane" / "orvane-dock-tile") {}

DockTileHelper::~DockTileHelper() {
  // An answer still on its way finds the call cancelled and leaves this alone.
  g_cancellable_cancel(cancellable_);
  g_object_unref(cancellable_);
  stopWatching();
}

void DockTileHelper::ensureRunning(GDBusConnection* bus, std::function<void()> announce) {
  std::error_code error;
  if (bus == nullptr || program_.empty() || !std::filesystem::is_regular_file(program_, error) ||
      access(program_.c_str(), X_OK) != 0)
    return;
  announce_ = std::move(announce);
  g_dbus_connection_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                         g_variant_new("(s)", kBusName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1,
                         cancellable_, ownerAnswered, this);
}

void DockTileHelper::ownerAnswered(GObject* source, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply == nullptr) {
    // Cancelled: `self` is gone. Otherwise the bus could not say, and a
    // helper started now might be a second one.
    g_error_free(error);
    return;
  }
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  if (!owned) static_cast<DockTileHelper*>(self)->start(G_DBUS_CONNECTION(source));
}

void DockTileHelper::start(GDBusConnection* bus) {
  std::string program = program_.string();
  char* argv[] = {program.data(), nullptr};
  GError* error = nullptr;
  // Its own session, so that it outlives the application and no signal
  // meant for the application's group reaches it; reaped by the system.
  const auto ownSession = [](gpointer) { setsid(); };
  if (!g_spawn_async("/", argv, nullptr, G_SPAWN_DEFAULT, ownSession, nullptr, nullptr, &error)) {
    std::fprintf(stderr, "Orvane could not start its icon helper %s: %s\n", program.c_str(), error->message);
    g_error_free(error);
    return;
  }
  // Two starts close together start two helpers, and the second ends at
  // once: one watch is enough for both.
  if (watch_ != 0) return;
  const auto appeared = [](GDBusConnection*, const gchar*, const gchar*, gpointer self) {
    auto* helper = static_cast<DockTileHelper*>(self);
    helper->stopWatching();
    if (auto announce = std::move(helper->announce_)) announce();
  };
  watch_ = g_bus_watch_name_on_connection(bus, kBusName, G_BUS_NAME_WATCHER_FLAGS_NONE, appeared, nullptr, this,
                                          nullptr);
}

void DockTileHelper::stopWatching() {
  if (watch_ == 0) return;
  g_bus_unwatch_name(watch_);
  watch_ = 0;
}

}  // namespace orvane
