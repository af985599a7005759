// The launch event (class "Orvn", ID "OpTr") that opens a new terminal
// from outside: working directory, workspace, command, alias, what to do
// when the alias exists, placement, focus and the requesting terminal.
// decode() reads the event into a validated launch request; the launch
// itself, the caller check and the permission question are the launch
// path's.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/launch/TerminalLaunchRequest.h"
#include "platform/appleevents/AppleEvent.h"

namespace orvane {

struct LaunchAppleEvent {
  static constexpr std::string_view eventClass = "Orvn";
  static constexpr std::string_view eventID = "OpTr";
  static constexpr std::string_view directory = "wdir";
  static constexpr std::string_view workspace = "wksp";
  static constexpr std::string_view arguments = "argv";
  static constexpr std::string_view name = "tnam";
  static constexpr std::string_view ifExisting = "ifex";
  static constexpr std::string_view place = "plac";
  static constexpr std::string_view focus = "focs";
  static constexpr std::string_view source = "srce";
  static constexpr std::string_view created = "crtd";

  // A parameter that does not read fails with -1700; a placement or a
  // request that does not hold fails with its own code.
  static std::expected<TerminalLaunchRequest, QueryFailure> decode(const platform::AppleEvent& event);
};

}  // namespace orvane
