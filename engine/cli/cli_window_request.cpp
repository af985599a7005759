/*
 * Asks a running instance over D-Bus to open a window or a tab, and turns the outcome into nothing
 * or a sentence for the user. cli_send_window_request checks the name, connects, makes one
 * blocking call with the tuple from parameters_of, and passes an error to failure_of. Ownership of
 * the GError moves along with it: taken and failure_of free it, so it must not be used after
 * either.
 */
#include "engine/cli/cli_window_request.h"

#include <gio/gio.h>

#include <vector>

namespace plinket::cli {

namespace {

// The application's side of the call (platform/appleevents/WindowRequestBus).
constexpr const char* kObjectPath = "/dev/orvane/Orvane/Windows";
constexpr const char* kInterface = "dev.orvane.Orvane.Windows";
constexpr const char* kRefusedError = "dev.orvane.Orvane.Error.Refused";

std::string taken(GError* error) {
  std::string message = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return message;
}

// Builds (as) for a window and (ast) for a tab, where a missing surface id is sent as 0. The tuple
// is a floating reference, which the D-Bus call consumes.
GVariant* parameters_of(const WindowRequestCall& call) {
  std::vector<const char*> words;
  for (const std::string& argument : call.arguments) words.push_back(argument.c_str());
  GVariant* arguments = g_variant_new_strv(words.data(), static_cast<gssize>(words.size()));
  if (!call.tab) return g_variant_new_tuple(&arguments, 1);
  GVariant* fields[] = {arguments, g_variant_new_uint64(call.surface_id.value_or(0))};
  return g_variant_new_tuple(fields, 2);
}

std::string failure_of(GError* error, std::string_view instance) {
  // The remote name is an allocated copy, so what it says is kept in two flags before it is freed.
  gchar* remote = g_dbus_error_get_remote_error(error);
  const bool refused = remote != nullptr && std::string_view(remote) == kRefusedError;
  const bool absent =
      remote != nullptr && (std::string_view(remote) == "org.freedesktop.DBus.Error.ServiceUnknown" ||
                            std::string_view(remote) == "org.freedesktop.DBus.Error.NameHasNoOwner");
  g_free(remote);
  if (absent) {
    g_error_free(error);
    return "no running instance of " + std::string(instance) + " is on the session bus; start Orvane first.";
  }
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    g_error_free(error);
    return "the running instance did not answer within " + std::to_string(kWindowRequestTimeoutSeconds) +
           " seconds.";
  }
  // Stripping removes the "GDBus.Error:" prefix with the error's name, leaving the instance's own
  // sentence.
  if (refused) g_dbus_error_strip_remote_error(error);
  return taken(error);
}

}  // namespace

std::optional<std::string> cli_send_window_request(const WindowRequestCall& call) {
  const std::string instance(call.instance_class);
  // A unique name such as ":1.42" is valid on the bus but belongs to a single connection, so only
  // well-known names pass.
  if (!g_dbus_is_name(instance.c_str()) || g_dbus_is_unique_name(instance.c_str()))
    return instance + " is not an application class that can be reached on the session bus.";
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) return "the session bus cannot be reached: " + taken(error);
  // Without auto-start the bus does not launch the application, and an absent one comes back as an
  // error. The timeout is in milliseconds, 150 * 1000 = 150000, and a reply that is not empty
  // counts as a failure.
  GVariant* reply = g_dbus_connection_call_sync(bus, instance.c_str(), kObjectPath, kInterface,
                                                call.tab ? "NewTab" : "NewWindow", parameters_of(call),
                                                G_VARIANT_TYPE_UNIT, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                kWindowRequestTimeoutSeconds * 1000, nullptr, &error);
  g_object_unref(bus);
  if (reply != nullptr) {
    g_variant_unref(reply);
    return std::nullopt;
  }
  return failure_of(error, instance);
}

}  // namespace plinket::cli
