// The error value of launches, placements and most automation queries: an
// Apple-event error number and one sentence for the user, which is also
// the error's description.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace orvane {

struct TerminalLaunchFailure {
  // -1700 a malformed or disallowed value, -1708 not possible as asked,
  // -1728 no such pane, -10002 an alias in use, -10003 not now.
  int64_t code = -1700;
  std::string message;

  TerminalLaunchFailure() = default;
  TerminalLaunchFailure(int64_t code, std::string message) : code(code), message(std::move(message)) {}
  explicit TerminalLaunchFailure(std::string message, int64_t code = -1700)
      : code(code), message(std::move(message)) {}

  const std::string& description() const { return message; }
  friend bool operator==(const TerminalLaunchFailure&, const TerminalLaunchFailure&) = default;
};

}  // namespace orvane
