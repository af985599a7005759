/*
 * Turns the bus's NameOwnerChanged signals into `joined` and `left` calls. A departure is reported
 * at once, while an arrival is reported only after BusCaller has looked up and pinned its process.
 */
#include "platform/appleevents/BusArrivals.h"

namespace orvane::platform {

namespace {

using Weak = std::weak_ptr<BusArrivals::Handlers>;

void nameOwnerChanged(GDBusConnection* connection, const gchar*, const gchar*, const gchar*, const gchar*,
                      GVariant* parameters, gpointer data) {
  const Weak& handlers = *static_cast<Weak*>(data);
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) return;
  const gchar* name = nullptr;
  const gchar* before = nullptr;
  const gchar* after = nullptr;
  g_variant_get(parameters, "(&s&s&s)", &name, &before, &after);
  // Only a connection's own unique name tells of a connection.
  if (name[0] != ':') return;
  // An ending connection comes as (":1.42", ":1.42", "") and is reported without a lookup, so
  // `left` can name a connection that `joined` never did. A new one comes as (":1.42", "",
  // ":1.42") and goes on to the lookup.
  if (after[0] == '\0') {
    if (auto live = handlers.lock()) live->left(name);
    return;
  }
  if (before[0] != '\0') return;
  BusCaller::identify(connection, name, [handlers](std::optional<BusCaller> caller) {
    auto live = handlers.lock();
    if (caller && live) live->joined(std::move(*caller));
  });
}

}  // namespace

std::unique_ptr<BusArrivals> BusArrivals::watch(GDBusConnection* connection, Joined joined, Left left) {
  std::unique_ptr<BusArrivals> watch(new BusArrivals);
  watch->handlers_ = std::make_shared<Handlers>(Handlers{std::move(joined), std::move(left)});
  watch->connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
  // The subscription gets a weak pointer of its own on the heap, freed by the last argument, so
  // the callback never reads the watch itself.
  watch->subscription_ = g_dbus_connection_signal_subscribe(
      connection, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
      nullptr, G_DBUS_SIGNAL_FLAGS_NONE, nameOwnerChanged, new Weak(watch->handlers_),
      [](gpointer data) { delete static_cast<Weak*>(data); });
  return watch;
}

BusArrivals::~BusArrivals() {
  // Unsubscribing needs the connection, so the reference goes last.
  g_dbus_connection_signal_unsubscribe(connection_, subscription_);
  g_object_unref(connection_);
}

}  // namespace orvane::platform
