// The engine's +new-window and +new-tab, run in another process, reach the
// running application through a method of its own on the session bus:
// NewWindow(arguments) and NewTab(arguments, surface), where the arguments
// are the ones the command line prepared and a surface of 0 names none.
// The caller is named and pinned as for the Apple-event route (BusCaller);
// one the bus cannot name is refused before the handler sees the request.
// A refusal travels back as the D-Bus error `refusedError` with the
// sentence the command line prints. `send` is the caller's side, for a
// second start of the application that hands its options to the first.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appleevents/BusCaller.h"
#include "platform/appleevents/BusObject.h"

namespace orvane::platform {

class WindowRequestBus {
 public:
  struct Request {
    bool tab = false;
    std::vector<std::string> arguments;
    std::optional<uint64_t> surface;
    bool operator==(const Request&) const = default;
  };
  // None when the window or tab was opened, else the refusal.
  using Reply = std::function<void(std::optional<std::string> refusal)>;
  using Handler = std::function<void(Request request, BusCaller caller, Reply reply)>;

  static constexpr std::string_view objectPath = "/dev/orvane/Orvane/Windows";
  static constexpr std::string_view interfaceName = "dev.orvane.Orvane.Windows";
  static constexpr std::string_view refusedError = "dev.orvane.Orvane.Error.Refused";

  static std::expected<std::unique_ptr<WindowRequestBus>, std::string> registerOn(GDBusConnection* connection,
                                                                                  Handler handler);
  // The instance may ask its user first, so the answer can take a while.
  static constexpr int sendTimeoutSeconds = 150;
  // Calls the method of the instance that owns `busName` and waits for
  // its answer: none once the window or tab opened, else the sentence
  // that says why not.
  static std::optional<std::string> send(GDBusConnection* connection, const std::string& busName,
                                         const Request& request);
  ~WindowRequestBus();
  WindowRequestBus(const WindowRequestBus&) = delete;
  WindowRequestBus& operator=(const WindowRequestBus&) = delete;

 private:
  explicit WindowRequestBus(BusRoute<Handler> route) : route_(std::move(route)) {}
  BusRoute<Handler> route_;
};

}  // namespace orvane::platform
