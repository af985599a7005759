/*
 * Follows the accessibility service on the session bus and calls observers when the combined
 * answer changes. The name watch drives it: appeared() subscribes to property changes and requests
 * the current values, replies and signals return through the static functions in Callbacks, and
 * vanished() undoes this. New values go through set(), which alone writes the two flags and
 * notifies. GLib holds a bare pointer to the object, so the object must outlive the watch.
 */
#include "platform/appkit/AssistiveTechnologyStatus.h"

#include <gio/gio.h>

#include <vector>

namespace orvane::platform {

namespace {

constexpr const char* kService = "org.a11y.Bus";
constexpr const char* kPath = "/org/a11y/bus";
constexpr const char* kInterface = "org.a11y.Status";

// The two properties in a dictionary (a{sv}); those it lacks keep theirs.
void readProperties(GVariant* dictionary, bool& enabled, bool& screenReader) {
  // g_variant_lookup writes a gboolean, which is int-sized, so a bool's address would not do. A
  // missing key or a value of another type returns FALSE and leaves the flag alone.
  gboolean value = FALSE;
  if (g_variant_lookup(dictionary, "IsEnabled", "b", &value)) enabled = value;
  if (g_variant_lookup(dictionary, "ScreenReaderEnabled", "b", &value)) screenReader = value;
}

}  // namespace

struct AssistiveTechnologyStatus::Callbacks {
  static void appeared(GDBusConnection* connection, const char*, const char* owner, gpointer self) {
    static_cast<AssistiveTechnologyStatus*>(self)->appeared(connection, owner);
  }
  static void vanished(GDBusConnection*, const char*, gpointer self) {
    static_cast<AssistiveTechnologyStatus*>(self)->vanished();
  }
  static void changed(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                      gpointer data) {
    auto* self = static_cast<AssistiveTechnologyStatus*>(data);
    const char* interface = nullptr;
    GVariant* properties = nullptr;
    GVariant* invalidated = nullptr;
    g_variant_get(parameters, "(&s@a{sv}@as)", &interface, &properties, &invalidated);
    // The signal may carry just one property, so the current flags are the starting point: if only
    // ScreenReaderEnabled is sent, enabled keeps its value.
    bool enabled = self->enabled_, screenReader = self->screenReader_;
    readProperties(properties, enabled, screenReader);
    const bool reread = g_variant_n_children(invalidated) > 0;
    g_variant_unref(properties);
    g_variant_unref(invalidated);
    self->set(enabled, screenReader);
    if (reread) self->readAll();
  }
  static void read(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply == nullptr) {
      // Cancelled: a newer read took its place, or the service left.
      const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
      g_error_free(error);
      // Any other failure counts as nobody listening. A cancelled read must not get here, or it
      // would overwrite the state set since.
      if (!cancelled) static_cast<AssistiveTechnologyStatus*>(data)->set(false, false);
      return;
    }
    auto* self = static_cast<AssistiveTechnologyStatus*>(data);
    GVariant* properties = g_variant_get_child_value(reply, 0);
    // GetAll returns the whole state, so a property missing from it counts as false instead of
    // keeping its old value.
    bool enabled = false, screenReader = false;
    readProperties(properties, enabled, screenReader);
    g_variant_unref(properties);
    g_variant_unref(reply);
    self->set(enabled, screenReader);
  }
};

AssistiveTechnologyStatus& AssistiveTechnologyStatus::shared() {
  // Lives as long as the process: the bus may call it up to the end.
  static AssistiveTechnologyStatus* status = new AssistiveTechnologyStatus();
  return *status;
}

AssistiveTechnologyStatus::AssistiveTechnologyStatus() {
  // Watching does not start the service: a session whose desktop runs no
  // accessibility bus has nobody listening.
  watch_ = g_bus_watch_name(G_BUS_TYPE_SESSION, kService, G_BUS_NAME_WATCHER_FLAGS_NONE, &Callbacks::appeared,
                            &Callbacks::vanished, this, nullptr);
}

// Handles count up from 1 and are not reused. The observer is not told the present value, just
// later changes.
int AssistiveTechnologyStatus::observe(std::function<void(bool)> changed) {
  observers_.emplace(nextHandle_, std::move(changed));
  return nextHandle_++;
}

void AssistiveTechnologyStatus::unobserve(int handle) { observers_.erase(handle); }

void AssistiveTechnologyStatus::appeared(GDBusConnection* connection, const char* owner) {
  // Drops what belonged to a former owner; if that one was listening, observers hear false before
  // the new values arrive.
  vanished();
  connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
  subscription_ = g_dbus_connection_signal_subscribe(connection_, owner, "org.freedesktop.DBus.Properties",
                                                     "PropertiesChanged", kPath, kInterface, G_DBUS_SIGNAL_FLAGS_NONE,
                                                     &Callbacks::changed, this, nullptr);
  // Asked after subscribing, so that a change made in between still arrives as a signal.
  readAll();
}

void AssistiveTechnologyStatus::readAll() {
  if (connection_ == nullptr) return;
  if (reading_ != nullptr) {
    g_cancellable_cancel(reading_);
    g_object_unref(reading_);
  }
  reading_ = g_cancellable_new();
  g_dbus_connection_call(connection_, kService, kPath, "org.freedesktop.DBus.Properties", "GetAll",
                         g_variant_new("(s)", kInterface), G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                         -1, reading_, &Callbacks::read, this);
}

void AssistiveTechnologyStatus::vanished() {
  if (reading_ != nullptr) {
    g_cancellable_cancel(reading_);
    g_object_unref(reading_);
    reading_ = nullptr;
  }
  if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(connection_, subscription_);
  subscription_ = 0;
  if (connection_ != nullptr) g_object_unref(connection_);
  connection_ = nullptr;
  set(false, false);
}

void AssistiveTechnologyStatus::set(bool enabled, bool screenReader) {
  // Only the combined answer is compared: going from (true, false) to (true, true) tells nobody,
  // and going on to (false, false) reports false.
  const bool was = listening();
  enabled_ = enabled;
  screenReader_ = screenReader;
  const bool now = listening();
  if (now == was) return;
  // An observer may leave while being told.
  std::vector<int> handles;
  for (const auto& [handle, changed] : observers_) handles.push_back(handle);
  // An observer removed by an earlier callback is skipped; one added meanwhile is not in the copy
  // and waits for the next change.
  for (int handle : handles) {
    if (auto found = observers_.find(handle); found != observers_.end()) found->second(now);
  }
}

}  // namespace orvane::platform
