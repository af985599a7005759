// The session-bus signal that stands in for the application's distributed
// notifications: "Posted" on dev.orvane.DistributedNotificationCenter at
// /dev/orvane/DistributedNotificationCenter, with the body (s name, v object),
// sent by the application under its bus name (its bundle identifier). A
// string object travels as a variant holding a string.
#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>
#include <string_view>

namespace orvane::docktile {

inline constexpr const char* kNotificationObjectPath = "/dev/orvane/DistributedNotificationCenter";
inline constexpr const char* kNotificationInterface = "dev.orvane.DistributedNotificationCenter";
inline constexpr const char* kNotificationSignal = "Posted";

// The notification's object when the body is one of the named notification
// and the object is a string; none otherwise.
std::optional<std::string> notificationStringObject(GVariant* body, std::string_view name);

// Anyone on the bus can send a signal with any path and interface, so a
// signal counts only when its sender is the bus name's owner at the time.
bool sentByNameOwner(std::string_view sender, std::string_view owner);

}  // namespace orvane::docktile
