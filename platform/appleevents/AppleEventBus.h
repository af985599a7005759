// Apple events from other processes, carried by one method on the session
// bus: Send(event class, event ID, parameters) answers the reply's
// parameters. The bus names the caller's process, which is pinned
// (BusCaller), and that process ID becomes the event's "spid" attribute; a
// caller whose process the bus cannot name is refused before any handler
// sees it.
//
// Parameters are variants: a string is text, a Boolean a Boolean, an
// integer an integer, an array of variants or of strings a list, and a
// pair ("furl", path) a file reference.
#pragma once

#include <gio/gio.h>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/appleevents/AppleEvent.h"
#include "platform/appleevents/BusCaller.h"
#include "platform/appleevents/BusObject.h"

namespace orvane::platform {

class AppleEventBus {
 public:
  using Reply = std::function<void(AppleEventReply reply)>;
  // `caller` is the pinned sender, whose ID the event's "spid" carries.
  using Handler = std::function<void(AppleEvent event, BusCaller caller, Reply reply)>;

  static constexpr std::string_view objectPath = "/dev/orvane/Orvane/AppleEvents";
  static constexpr std::string_view interfaceName = "dev.orvane.Orvane.AppleEvents";
  static constexpr int64_t refusedNumber = -10005;
  static constexpr std::string_view unnamedCaller =
      "Orvane cannot tell which program sent this request, so it does not answer it.";

  static std::expected<std::unique_ptr<AppleEventBus>, std::string> registerOn(GDBusConnection* connection,
                                                                               Handler handler);
  ~AppleEventBus();
  AppleEventBus(const AppleEventBus&) = delete;
  AppleEventBus& operator=(const AppleEventBus&) = delete;

  static std::optional<AEDescriptor> descriptor(GVariant* value);
  // The reply as the method returns it: (a{sv}).
  static GVariant* replyVariant(const AppleEventReply& reply);

 private:
  explicit AppleEventBus(BusRoute<Handler> route) : route_(std::move(route)) {}
  BusRoute<Handler> route_;
};

}  // namespace orvane::platform
