/*
 * Reads the text a notification carries out of its D-Bus body and compares its sender with a bus
 * name's owner, as two separate checks.
 */
#include "dock-tile-plugin/DistributedNotification.h"

namespace orvane::docktile {

std::optional<std::string> notificationStringObject(GVariant* body, std::string_view name) {
  if (!body || !g_variant_is_of_type(body, G_VARIANT_TYPE("(sv)"))) return std::nullopt;
  const char* posted = nullptr;
  GVariant* object = nullptr;
  // The name is borrowed from the body, but the variant is a new reference, released below once
  // its text is copied.
  g_variant_get(body, "(&sv)", &posted, &object);
  std::optional<std::string> text;
  if (posted == name && g_variant_is_of_type(object, G_VARIANT_TYPE_STRING)) {
    text = g_variant_get_string(object, nullptr);
  }
  g_variant_unref(object);
  return text;
}

bool sentByNameOwner(std::string_view sender, std::string_view owner) {
  // Owners are unique names; an empty one means the name has none.
  return !owner.empty() && owner.front() == ':' && sender == owner;
}

}  // namespace orvane::docktile
