// How +new-window and +new-tab reach the running application: one method
// call on the session bus to the instance named by its class (its bus
// name), which returns once the window or tab is open, or with the
// sentence of its refusal. The call waits at most
// kWindowRequestTimeoutSeconds, long enough for the application to ask
// the user about the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace plinket::cli {

inline constexpr std::string_view kDefaultInstanceClass = "dev.orvane.Orvane";
inline constexpr int kWindowRequestTimeoutSeconds = 150;

struct WindowRequestCall {
  std::string_view instance_class = kDefaultInstanceClass;
  bool tab = false;
  std::span<const std::string> arguments;
  std::optional<uint64_t> surface_id;
};

// None when the instance opened what was asked; otherwise one line for the
// user, without the action's name.
std::optional<std::string> cli_send_window_request(const WindowRequestCall& call);

}  // namespace plinket::cli
