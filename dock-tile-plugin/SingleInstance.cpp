/*
 * Claims a bus name with one blocking call, keeping a call that failed apart from a name that is
 * taken.
 */
#include "dock-tile-plugin/SingleInstance.h"

namespace orvane::docktile {

namespace {

// org.freedesktop.DBus.RequestName's flag and replies.
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;
// The reply when the same connection asks again, which makes repeated claims succeed.
constexpr guint32 kAlreadyOwner = 4;

}  // namespace

std::expected<bool, std::string> claimSingleInstance(GDBusConnection* bus, std::string_view name) {
  // The call needs a string that ends in a nul, which a string_view does not promise.
  std::string owned(name);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", owned.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
      nullptr, &error);
  if (!reply) {
    std::string message = "The bus name " + owned + " could not be requested: " + error->message + ".";
    g_error_free(error);
    return std::unexpected(message);
  }
  guint32 result = 0;
  g_variant_get(reply, "(u)", &result);
  g_variant_unref(reply);
  // Other replies, such as 3 for a name owned elsewhere, give false.
  return result == kPrimaryOwner || result == kAlreadyOwner;
}

}  // namespace orvane::docktile
