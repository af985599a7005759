/*
 * Keeps the application's tile showing the icon chosen in the application. Handing in a tile
 * removes the old observer, finds the application's identifier, subscribes to its change signal
 * and shows the stored choice. A signal then passes two steps: onChange reads the icon and asks
 * the bus who owns the application's name, and onNameOwner shows the icon if that owner sent the
 * signal. Callbacks reach the shared State through weak pointers, so once the plug-in is destroyed
 * they find nothing to act on.
 */
#include "dock-tile-plugin/OrvaneDockTilePlugin.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "dock-tile-plugin/AppIcon.h"
#include "dock-tile-plugin/DistributedNotification.h"
#include "dock-tile-plugin/UserDefaults.h"

namespace orvane::docktile {

namespace {

// One registration: the signal subscription and what cancels the sender
// checks still waiting for the bus.
struct Observer {
  std::string identifier;
  guint subscription = 0;
  GCancellable* cancellable = nullptr;
};

}  // namespace

struct OrvaneDockTilePlugin::State {
  PluginBundle artwork;
  // A counted reference taken in the constructor and given back in the destructor, after the
  // observer that needs it is gone.
  GDBusConnection* bus;
  std::filesystem::path configHome;
  std::shared_ptr<DockTile> tile;
  std::optional<Observer> observer;
};

namespace {

using State = OrvaneDockTilePlugin::State;

// On Linux the first thread's id equals the process id.
bool onMainThread() { return ::gettid() == ::getpid(); }

void removeObserver(State& state) {
  if (!state.observer) return;
  g_dbus_connection_signal_unsubscribe(state.bus, state.observer->subscription);
  // Cancelling completes each waiting owner query with an error, so onNameOwner still runs and
  // frees its PendingChange.
  g_cancellable_cancel(state.observer->cancellable);
  g_object_unref(state.observer->cancellable);
  state.observer.reset();
}

void install(State& state, const Image& picture) {
  if (auto shown = state.tile->show(picture); !shown) {
    std::fprintf(stderr, "orvane-dock-tile: %s\n", shown.error().c_str());
  }
}

void showIcon(State& state, AppIcon icon) {
  if (!state.tile) return;
  auto picture = appIconImage(icon, state.artwork.artworkFolder());
  // With no picture for the icon, the tile keeps what it shows.
  if (!picture) return;
  install(state, *picture);
}

// A change whose sender waits to be checked against the application's bus name.
struct PendingChange {
  std::weak_ptr<State> state;
  std::string sender;
  AppIcon icon;
};

void onNameOwner(GObject* source, GAsyncResult* result, gpointer data) {
  // Taken over first, so every return below frees it.
  std::unique_ptr<PendingChange> change(static_cast<PendingChange*>(data));
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  // No reply: the check was cancelled with its observer, or the name has no owner.
  if (!reply) return;
  const char* owner = nullptr;
  g_variant_get(reply, "(&s)", &owner);
  // The owner text points into the reply, so the comparison must come before the release.
  bool accepted = sentByNameOwner(change->sender, owner);
  g_variant_unref(reply);
  if (!accepted) return;
  if (auto state = change->state.lock()) showIcon(*state, change->icon);
}

void onChange(GDBusConnection* bus, const char* sender, const char*, const char*, const char*, GVariant* body,
              gpointer data) {
  auto state = static_cast<std::weak_ptr<State>*>(data)->lock();
  if (!state || !state->observer || !sender) return;
  const auto& identifier = state->observer->identifier;
  // The body and the icon's raw value are checked before the bus is asked, so signals that name no
  // icon cost no round trip.
  auto object = notificationStringObject(body, appIconChangeNotification(identifier));
  if (!object) return;
  auto icon = appIconFromRawValue(*object);
  if (!icon) return;
  // The name's owner is asked per signal rather than remembered, so the
  // answer can never be older than the signal.
  auto* change = new PendingChange{state, sender, *icon};
  g_dbus_connection_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "GetNameOwner", g_variant_new("(s)", identifier.c_str()), G_VARIANT_TYPE("(s)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, state->observer->cancellable, onNameOwner, change);
}

void addObserver(const std::shared_ptr<State>& state, const std::string& identifier) {
  auto name = appIconChangeNotification(identifier);
  Observer observer;
  observer.identifier = identifier;
  observer.cancellable = g_cancellable_new();
  // No sender here: a well-known name filters only once GDBus has resolved its
  // owner, dropping what comes before; every signal's sender is checked instead.
  observer.subscription = g_dbus_connection_signal_subscribe(
      state->bus, nullptr, kNotificationInterface, kNotificationSignal, kNotificationObjectPath, name.c_str(),
      G_DBUS_SIGNAL_FLAGS_NONE, onChange, new std::weak_ptr<State>(state),
      [](gpointer data) { delete static_cast<std::weak_ptr<State>*>(data); });
  state->observer = std::move(observer);
}

void setDockTileOnMain(const std::shared_ptr<State>& state, std::shared_ptr<DockTile> tile) {
  // The old observer goes first, since its pending checks would otherwise show an icon on the new
  // tile.
  removeObserver(*state);
  state->tile = std::move(tile);
  if (!state->tile) return;

  auto identifier = applicationBundleIdentifier(state->artwork.applicationRoot());
  // Without an identifier the tile is kept, but nothing is drawn or observed.
  if (!identifier) return;
  auto defaults = UserDefaults::open(*identifier, state->configHome);
  if (!defaults) return;
  addObserver(state, *identifier);
  showIcon(*state, appIconLoad(*defaults));
}

struct ScheduledCall {
  std::weak_ptr<State> state;
  std::shared_ptr<DockTile> tile;
};

}  // namespace

OrvaneDockTilePlugin::OrvaneDockTilePlugin(PluginBundle artwork, GDBusConnection* bus,
                                           std::filesystem::path configHome)
    : state_(std::make_shared<State>(State{std::move(artwork), G_DBUS_CONNECTION(g_object_ref(bus)),
                                           std::move(configHome), nullptr, std::nullopt})) {}

OrvaneDockTilePlugin::~OrvaneDockTilePlugin() {
  removeObserver(*state_);
  g_object_unref(state_->bus);
}

void OrvaneDockTilePlugin::setDockTile(std::shared_ptr<DockTile> tile) {
  if (onMainThread()) {
    setDockTileOnMain(state_, std::move(tile));
    return;
  }
  // The idle source runs once on the main loop. Its last function frees the call whether or not
  // the plug-in still lives, which also releases a tile that was not handed on.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* call = static_cast<ScheduledCall*>(data);
        if (auto state = call->state.lock()) setDockTileOnMain(state, std::move(call->tile));
        return G_SOURCE_REMOVE;
      },
      new ScheduledCall{state_, std::move(tile)},
      [](gpointer data) { delete static_cast<ScheduledCall*>(data); });
}

}  // namespace orvane::docktile
